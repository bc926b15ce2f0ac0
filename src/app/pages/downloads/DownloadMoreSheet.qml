import QtQuick
import Velmora

// The more sheet of a downloaded movie or episode: its name, year and running time, its tags,
// then one row per action. A row hands its label key to `owner` (the page's state), which closes
// the sheet when the action allows.
FocusScope {
    id: sheet
    objectName: "downloadMoreSheet"

    required property string title
    required property string release
    required property string duration
    required property bool premium
    required property bool rent
    required property string currencySymbol
    // [{icon, label}]
    required property var entries
    required property var owner
    required property int position

    implicitHeight: column.implicitHeight + 32

    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: -radius
        radius: 16
        color: Theme.sheetBackground
    }

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        spacing: 4

        MyText {
            objectName: "sheetTitle"
            width: parent.width
            text: sheet.title
            color: Theme.white
            fontweight: Font.Bold
            fontsize: 16
            maxline: 2
            overflow: Text.ElideRight
        }
        Row {
            anchors.left: parent.left  // the start edge, mirrored with the layout
            spacing: 12
            visible: sheet.release !== "" || sheet.duration !== ""
            MyText {
                objectName: "sheetRelease"
                visible: text !== ""
                text: sheet.release
                color: Theme.greyText
                fontsize: 13
                maxline: 1
            }
            MyText {
                objectName: "sheetDuration"
                visible: text !== ""
                text: sheet.duration
                color: Theme.greyText
                fontsize: 13
                maxline: 1
            }
        }
        Row {
            anchors.left: parent.left  // the start edge, mirrored with the layout
            spacing: 10
            visible: sheet.premium || sheet.rent
            topPadding: 2
            MyText {
                objectName: "sheetPremium"
                anchors.verticalCenter: parent.verticalCenter
                visible: sheet.premium
                text: "primetag"
                multilanguage: true
                color: Theme.accent
                fontweight: Font.DemiBold
                fontsize: 13
                maxline: 1
            }
            Row {
                objectName: "sheetRent"
                visible: sheet.rent
                spacing: 5
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20
                    height: 20
                    radius: 10
                    color: Theme.purple
                    MyText {
                        anchors.centerIn: parent
                        text: sheet.currencySymbol
                        color: Theme.white
                        fontweight: Font.DemiBold
                        fontsize: 10
                        maxline: 1
                    }
                }
                MyText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "renttag"
                    multilanguage: true
                    color: Theme.white
                    fontsize: 13
                    maxline: 1
                }
            }
        }
        Item { width: 1; height: 8 }

        Repeater {
            model: sheet.entries
            delegate: FocusScope {
                id: item
                objectName: "sheetEntry_" + modelData.label
                required property var modelData
                required property int index
                width: column.width
                height: 46
                focus: index === 0
                activeFocusOnTab: true

                function choose() { if (sheet.owner) sheet.owner.sheetChose(sheet, sheet.position, modelData.label) }

                Rectangle {
                    anchors.fill: parent
                    radius: 6
                    color: item.activeFocus ? Qt.rgba(1, 1, 1, 0.12)
                         : mouse.containsMouse ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
                }
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.left: parent.left
                    anchors.leftMargin: 8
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
                        width: item.width - 60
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
