import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import Velmora

// The interface languages, one button each, in a sheet that opens at 55 % of the window and can
// be dragged between 40 % and 90 %; dragging it further down closes it. The language in use is
// filled and ticked, so the viewer sees where they are before choosing.
FocusScope {
    id: sheet
    objectName: "languageSheet"

    property QtObject settings
    // The sheet's height as a share of the window's.
    property real share: 0.55
    readonly property real windowHeight: Window.height > 0 ? Window.height : 720

    implicitHeight: Math.round(windowHeight * share)
    focus: true

    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: -radius
        radius: 20
        color: Theme.sheetBackground
    }

    // The drag handle and the title area move the sheet.
    Item {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: titles.y + titles.implicitHeight + 8

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 10
            width: 40; height: 4; radius: 2
            color: "#FF555555"
        }
        Column {
            id: titles
            anchors { left: parent.left; right: parent.right; margins: 20 }
            y: 26
            spacing: 6
            MyText { width: parent.width; text: "changelanguage"; multilanguage: true; fontsize: 18; fontweight: Font.Bold }
            MyText { width: parent.width; text: "selectyourlanguage"; multilanguage: true; color: Theme.greyText; fontsize: 14 }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.SizeVerCursor
            property real startY
            property real startShare
            onPressed: mouse => { startY = mapToItem(null, 0, mouse.y).y; startShare = sheet.share }
            onPositionChanged: mouse => {
                const delta = startY - mapToItem(null, 0, mouse.y).y
                sheet.share = Math.max(0.3, Math.min(0.9, startShare + delta / sheet.windowHeight))
            }
            onReleased: {
                if (sheet.share < 0.4) Navigator.popRouteOf(sheet)
                else sheet.share = Math.max(0.4, sheet.share)
            }
        }
    }

    ListView {
        id: list
        objectName: "languageList"
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom; leftMargin: 20; rightMargin: 20 }
        clip: true
        spacing: 10
        header: Item { width: 1; height: 8 }
        footer: Item { width: 1; height: 16 }
        model: sheet.settings ? sheet.settings.languages() : []
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        keyNavigationEnabled: true
        focus: true
        delegate: Rectangle {
            id: button
            required property var modelData
            required property int index
            objectName: "language_" + modelData.code
            readonly property bool inUse: Translations.language === modelData.code
            width: ListView.view.width
            height: 48
            radius: 8
            color: inUse ? Qt.rgba(0.98, 0.63, 0.2, 0.22)
                 : area.containsMouse || ListView.isCurrentItem && list.activeFocus ? "#FF2A2A2A" : "transparent"
            border.width: inUse ? 2 : 1
            border.color: Theme.accent
            function choose() { if (sheet.settings) sheet.settings.chooseLanguage(modelData.code) }
            Keys.onReturnPressed: choose()
            Keys.onEnterPressed: choose()
            Keys.onSpacePressed: choose()
            MyText {
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 24)
                text: button.modelData.name
                fontsize: 15
                fontweight: button.inUse ? Font.Bold : Font.Normal
                maxline: 1
                overflow: Text.ElideRight
            }
            MyImage {
                objectName: "languageInUse"
                visible: button.inUse
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                name: "ic_tick.png"
                color: Theme.accent
                fit: "contain"
            }
            MouseArea {
                id: area
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: button.choose()
            }
        }
    }
}
