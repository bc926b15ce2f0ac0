import QtQuick
import Velmora

// The sheet of a rented title: its name, when the rental ends (or that it has ended), then the
// details and share entries. An entry hands its label key to `owner`, the page's state.
FocusScope {
    id: sheet
    objectName: "purchaseMoreSheet"

    required property string title
    required property bool expiryShown
    required property bool expiryRunning
    required property string expiryDate
    // [{icon, label}]
    required property var entries
    required property var owner
    required property int position

    implicitHeight: column.implicitHeight + 46

    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: -radius
        radius: 20
        color: Theme.sheetBackground
    }

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 23
        spacing: 0

        MyText {
            objectName: "purchaseSheetTitle"
            width: parent.width
            text: sheet.title
            color: Theme.white
            fontweight: Font.DemiBold
            fontsize: 16
            maxline: 2
            overflow: Text.ElideRight
        }
        Item { width: 1; height: 15; visible: sheet.expiryShown }
        Row {
            objectName: "purchaseSheetExpiry"
            visible: sheet.expiryShown
            width: parent.width
            MyText {
                objectName: "purchaseExpiryLabel"
                text: sheet.expiryRunning ? "rent_expire_on" : "rent_expired"
                multilanguage: true
                color: Theme.white
                fontweight: Font.Medium
                fontsize: 14
                isShadowText: true
                maxline: 1
            }
            MyText {
                visible: sheet.expiryRunning
                text: " : "
                color: Theme.white
                fontweight: Font.DemiBold
                fontsize: 14
                isShadowText: true
                maxline: 1
            }
            MyText {
                objectName: "purchaseExpiryDate"
                visible: sheet.expiryRunning
                text: sheet.expiryDate
                color: Theme.accent
                fontweight: Font.DemiBold
                fontsize: 14
                isShadowText: true
                maxline: 1
                overflow: Text.ElideRight
            }
        }
        Item { width: 1; height: 20 }

        Repeater {
            model: sheet.entries
            delegate: FocusScope {
                id: item
                objectName: "purchaseSheetEntry_" + modelData.label
                required property var modelData
                required property int index
                width: column.width
                height: 42
                focus: index === 0
                activeFocusOnTab: true

                function choose() { if (sheet.owner) sheet.owner.sheetChose(sheet, sheet.position, modelData.label) }

                Rectangle {
                    anchors.fill: parent
                    radius: 5
                    color: item.activeFocus ? Qt.rgba(1, 1, 1, 0.12)
                         : mouse.containsMouse ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
                }
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.left: parent.left
                    anchors.leftMargin: 5
                    spacing: 16
                    MyImage {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 20
                        height: 20
                        name: item.modelData.icon
                        color: Theme.grey
                        fit: "contain"
                    }
                    MyText {
                        anchors.verticalCenter: parent.verticalCenter
                        width: item.width - 50
                        text: item.modelData.label
                        multilanguage: true
                        color: Theme.white
                        fontsize: 15
                        maxline: 1
                        overflow: Text.ElideRight
                    }
                }
                MouseArea {
                    id: mouse
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: item.choose()
                }
                Keys.onReturnPressed: item.choose()
                Keys.onEnterPressed: item.choose()
                Keys.onSpacePressed: item.choose()
                Keys.onUpPressed: if (index > 0) nextItemInFocusChain(false).forceActiveFocus()
                Keys.onDownPressed: if (index < sheet.entries.length - 1) nextItemInFocusChain(true).forceActiveFocus()
            }
        }
    }
}
