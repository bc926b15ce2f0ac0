import QtQuick
import Velmora

// The bottom sheet of a detail page's options (the more sheet, the download sheet): an optional
// title and note, then one row per entry. A row closes the sheet with its label as the result.
FocusScope {
    id: sheet
    objectName: "detailOptionsSheet"

    // [{icon, label}]; labels are interface-text keys.
    required property var entries
    property string title
    property string note

    implicitHeight: column.implicitHeight + 32

    function choose(label) { Navigator.popRouteOf(sheet, label) }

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
        anchors.margins: 16
        spacing: 4

        MyText {
            objectName: "sheetTitle"
            visible: sheet.title !== ""
            width: parent.width
            text: sheet.title
            multilanguage: true
            color: Theme.white
            fontweight: Font.Bold
            fontsize: 16
            maxline: 2
            overflow: Text.ElideRight
        }
        MyText {
            objectName: "sheetNote"
            visible: sheet.note !== ""
            width: parent.width
            text: sheet.note
            multilanguage: true
            color: Theme.greyText
            fontsize: 13
            maxline: 5
            overflow: Text.ElideRight
        }
        Item { width: 1; height: sheet.title !== "" ? 8 : 0 }

        Repeater {
            model: sheet.entries
            delegate: FocusScope {
                id: item
                objectName: "sheetEntry_" + modelData.label
                required property var modelData
                required property int index
                width: column.width
                height: 42
                focus: index === 0
                activeFocusOnTab: true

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
                    spacing: 20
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
                    onClicked: sheet.choose(item.modelData.label)
                }
                Keys.onReturnPressed: sheet.choose(item.modelData.label)
                Keys.onEnterPressed: sheet.choose(item.modelData.label)
                Keys.onSpacePressed: sheet.choose(item.modelData.label)
                Keys.onUpPressed: if (index > 0) nextItemInFocusChain(false).forceActiveFocus()
                Keys.onDownPressed: if (index < sheet.entries.length - 1) nextItemInFocusChain(true).forceActiveFocus()
            }
        }
    }
}
