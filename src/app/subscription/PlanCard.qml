import QtQuick
import QtQuick.Controls.Basic
import Velmora

// One plan of the plans page: name and price line, the benefit rows (scrolling inside the card)
// and the plan's button. A bought plan is drawn in the accent colour with black texts.
Rectangle {
    id: card

    required property var plan
    required property int planIndex
    // What the card says (its name, price, benefits and button), apart from the card itself.
    property real wordsOpacity: 1
    signal chosen()

    readonly property bool bought: plan.bought === true

    radius: 10
    color: bought ? Theme.accent : "#FF1F1F1F"

    Item {
        id: header
        objectName: "planHeader"
        opacity: card.wordsOpacity
        visible: opacity > 0
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 18; rightMargin: 18 }
        height: Math.max(55, Math.max(nameText.implicitHeight, priceText.implicitHeight) + 16)

        MyText {
            id: nameText
            objectName: "planName"
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            width: Math.min(implicitWidth, parent.width * 0.5)
            text: card.plan.name || ""
            color: card.bought ? "black" : Theme.accent
            fontweight: Font.Bold
            fontsize: 18
            maxline: 1
            overflow: Text.ElideRight
        }
        MyText {
            id: priceText
            objectName: "planPrice"
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            width: Math.min(implicitWidth, parent.width - nameText.width - 12)
            text: card.plan.priceLine || ""
            color: card.bought ? "black" : Theme.accent
            fontweight: Font.DemiBold
            fontsize: 15
            maxline: 2
            overflow: Text.ElideRight
            textalign: Text.AlignRight
        }
    }
    Rectangle {
        id: divider
        anchors { left: parent.left; right: parent.right; top: header.bottom }
        height: 0.5
        color: Theme.grey
    }
    ListView {
        id: benefits
        objectName: "planBenefits"
        opacity: card.wordsOpacity
        visible: opacity > 0
        anchors { left: parent.left; right: parent.right; top: divider.bottom; bottom: button.top
                  leftMargin: 20; rightMargin: 20; topMargin: 15; bottomMargin: 15 }
        clip: true
        spacing: 25
        boundsBehavior: Flickable.StopAtBounds
        model: card.plan.benefits || []
        ScrollBar.vertical: ScrollBar { policy: benefits.contentHeight > benefits.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
        delegate: Item {
            id: row
            required property var modelData
            required property int index
            objectName: "benefit" + index
            width: benefits.width
            height: Math.max(keyText.implicitHeight, 23)

            MyText {
                id: keyText
                anchors { left: parent.left; right: mark.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
                text: row.modelData.key
                color: card.bought ? "black" : Theme.grey
                fontsize: 14
                maxline: 3
                overflow: Text.ElideRight
            }
            Item {
                id: mark
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                width: row.modelData.mark !== "" ? 23 : valueText.implicitWidth
                height: 23
                MyImage {
                    objectName: "benefitMark"
                    anchors.fill: parent
                    visible: row.modelData.mark !== ""
                    name: row.modelData.mark === "tick" ? "tick_mark.png" : "cross_mark.png"
                    color: row.modelData.mark === "tick" ? (card.bought ? "black" : Theme.accent) : "red"
                    fit: "contain"
                }
                MyText {
                    id: valueText
                    objectName: "benefitValue"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.modelData.mark === ""
                    text: row.modelData.value
                    color: card.bought ? "black" : Theme.grey
                    fontweight: Font.Bold
                    fontsize: 14
                    maxline: 1
                }
            }
        }
    }
    ActionButton {
        id: button
        objectName: "planButton"
        opacity: card.wordsOpacity
        visible: opacity > 0
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 20 }
        width: Responsive.windowWidth / 2
        height: 45
        label: card.plan.buttonKey || ""
        fill: card.bought ? "white" : Theme.accent
        textColor: "black"
        onClicked: card.chosen()
    }
}
