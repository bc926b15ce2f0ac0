import QtQuick
import Velmora

// The share sheet: the title, then one row per way to share. A row closes the sheet with its
// label key; the routine that opened the sheet does the rest.
FocusScope {
    id: sheet
    objectName: "shareSheet"

    required property string title
    // [{icon, label}]
    required property var rows

    implicitHeight: column.implicitHeight + 32

    Rectangle {
        anchors.fill: parent
        // Rounded at the top only: the lower corners are squared off by the block below.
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
            objectName: "shareTitle"
            width: parent.width
            text: sheet.title
            color: Theme.white
            fontweight: Font.Bold
            fontsize: 16
            maxline: 2
            overflow: Text.ElideRight
        }
        Item { width: 1; height: 8 }

        Repeater {
            model: sheet.rows
            delegate: FocusScope {
                id: row
                objectName: "shareRow_" + modelData.label
                required property var modelData
                required property int index
                width: column.width
                height: 48
                focus: index === 0
                activeFocusOnTab: true

                function choose() { Navigator.popRouteOf(row, modelData.label) }

                Rectangle {
                    anchors.fill: parent
                    radius: 6
                    color: row.activeFocus ? Qt.rgba(1, 1, 1, 0.12)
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
                        name: row.modelData.icon
                        color: Theme.grey
                        fit: "contain"
                    }
                    MyText {
                        anchors.verticalCenter: parent.verticalCenter
                        width: row.width - 60
                        text: row.modelData.label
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
                    onClicked: row.choose()
                }
                Keys.onReturnPressed: row.choose()
                Keys.onEnterPressed: row.choose()
                Keys.onSpacePressed: row.choose()
                Keys.onUpPressed: if (index > 0) nextItemInFocusChain(false).forceActiveFocus()
                Keys.onDownPressed: if (index < sheet.rows.length - 1) nextItemInFocusChain(true).forceActiveFocus()
            }
        }
    }
}
