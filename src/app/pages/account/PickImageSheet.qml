import QtQuick
import Velmora

// Where the new profile picture comes from. The sheet closes with the chosen entry's key
// ("takephoto", "choosegallry", "chooseanavatar"); "cancel" closes it with nothing.
FocusScope {
    id: sheet
    objectName: "pickImageSheet"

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
        spacing: 4

        MyText {
            width: parent.width
            text: "addphoto"
            multilanguage: true
            fontsize: 17
            fontweight: Font.Bold
        }
        MyText {
            width: parent.width
            text: "pickimagenote"
            multilanguage: true
            color: Theme.greyText
            fontsize: 13
            maxline: 2
        }
        Item { width: 1; height: 8 }
        Repeater {
            model: ["takephoto", "choosegallry", "chooseanavatar", "cancel"]
            delegate: Rectangle {
                id: entry
                required property string modelData
                required property int index
                objectName: "sheetEntry_" + modelData
                width: column.width
                height: 46
                radius: 8
                color: area.containsMouse || activeFocus ? "#FF2A2A2A" : "transparent"
                activeFocusOnTab: true
                focus: index === 0
                function choose() { Navigator.popRouteOf(sheet, modelData === "cancel" ? undefined : modelData) }
                Keys.onReturnPressed: choose()
                Keys.onEnterPressed: choose()
                Keys.onSpacePressed: choose()
                Keys.onDownPressed: nextItemInFocusChain().forceActiveFocus()
                Keys.onUpPressed: nextItemInFocusChain(false).forceActiveFocus()
                MyText {
                    anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                    text: entry.modelData
                    multilanguage: true
                    fontsize: 15
                    color: entry.modelData === "cancel" ? Theme.grey : "white"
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
