import QtQuick
import Velmora

// The sheet of one watchlist title: its name, year, duration and tags, then its entries. It
// closes with the chosen entry's action word; a tap beside it or Escape closes it with none.
FocusScope {
    id: sheet
    objectName: "watchlistMoreSheet"

    required property var info
    required property var entries

    implicitHeight: column.implicitHeight + 32

    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: -radius
        radius: 16
        color: Theme.sheetBackground
    }

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        spacing: 6

        MyText {
            objectName: "sheetName"
            width: parent.width
            text: sheet.info.name || ""
            fontsize: 17
            fontweight: Font.Bold
            maxline: 2
            overflow: Text.ElideRight
        }
        Row {
            objectName: "sheetYearLine"
            anchors.left: parent.left  // the start edge, mirrored with the layout
            spacing: 10
            visible: (sheet.info.year || "") !== "" || (sheet.info.duration || "") !== ""
            MyText {
                visible: text !== ""
                text: sheet.info.year || ""
                color: Theme.greyText
                fontsize: 13
            }
            MyText {
                visible: text !== ""
                text: sheet.info.duration || ""
                color: Theme.greyText
                fontsize: 13
            }
        }
        Row {
            objectName: "sheetTags"
            anchors.left: parent.left  // the start edge, mirrored with the layout
            spacing: 8
            visible: sheet.info.premium === true || sheet.info.rent === true
            MyText {
                visible: sheet.info.premium === true
                text: "primetag"
                multilanguage: true
                color: Theme.accent
                fontsize: 12
                fontweight: Font.Bold
            }
            Row {
                objectName: "sheetRent"
                visible: sheet.info.rent === true
                spacing: 4
                Rectangle {
                    width: 18
                    height: 18
                    radius: 9
                    color: Theme.pinkRed
                    MyText {
                        anchors.centerIn: parent
                        text: sheet.info.currency || ""
                        fontsize: 10
                        fontweight: Font.Bold
                    }
                }
                MyText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "renttag"
                    multilanguage: true
                    color: Theme.pinkRed
                    fontsize: 12
                    fontweight: Font.Bold
                }
            }
        }
        Item { width: 1; height: 6 }
        Repeater {
            model: sheet.entries
            delegate: Rectangle {
                id: entry
                required property var modelData
                required property int index
                objectName: "sheetEntry_" + modelData.action
                width: column.width
                height: 46
                radius: 8
                color: area.containsMouse || activeFocus ? "#FF2A2A2A" : "transparent"
                activeFocusOnTab: true
                focus: index === 0
                function choose() { Navigator.popRouteOf(sheet, modelData.action) }
                Keys.onReturnPressed: choose()
                Keys.onEnterPressed: choose()
                Keys.onSpacePressed: choose()
                Keys.onDownPressed: nextItemInFocusChain().forceActiveFocus()
                Keys.onUpPressed: nextItemInFocusChain(false).forceActiveFocus()
                MyImage {
                    id: icon
                    anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                    width: 20
                    height: 20
                    name: entry.modelData.icon
                    color: "white"
                    fit: "contain"
                }
                MyText {
                    objectName: "entryLabel"
                    anchors { left: icon.right; leftMargin: 14; verticalCenter: parent.verticalCenter }
                    text: entry.modelData.key
                    multilanguage: true
                    fontsize: 15
                }
                MouseArea {
                    id: area
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: entry.choose()
                }
            }
        }
    }
}
