import QtQuick
import QtQuick.Controls.Basic
import Velmora

// A side button of the short-video feeds: an icon in a small tap area with its label under it.
FocusScope {
    id: root

    // The picture's name without ".png".
    property string icon
    property color tint: "white"
    // An interface-text key when `translated`, otherwise shown as it is.
    property string label
    property bool translated: false
    property int iconArea: 32
    property string tip

    signal clicked()

    implicitWidth: Math.max(iconArea, text.implicitWidth)
    implicitHeight: iconArea + (label.length > 0 ? text.implicitHeight + 2 : 0)
    activeFocusOnTab: true

    Rectangle {
        id: area
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.iconArea
        height: root.iconArea
        radius: 5
        color: hover.hovered || root.activeFocus ? Qt.rgba(1, 1, 1, 0.15) : "transparent"
        MyImage {
            objectName: "sideIcon"
            anchors.centerIn: parent
            width: root.iconArea - 6
            height: root.iconArea - 6
            name: root.icon + ".png"
            color: root.tint
            fit: "contain"
        }
        HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
        // Takes the press for itself: the player's own tap (pause, resume) must not fire too.
        TapHandler {
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: root.clicked()
            // A feed that moves on by itself waits while the button is held (the pager offers
            // holdMove): otherwise the button slides from under the pointer and the tap is lost.
            onPressedChanged: {
                for (let item = root.parent; item; item = item.parent) {
                    if (typeof item.holdMove === "function") {
                        item.holdMove(pressed)
                        break
                    }
                }
            }
        }
        ToolTip.visible: hover.hovered && root.tip.length > 0
        ToolTip.text: root.tip
        ToolTip.delay: 600
        // Over a bright frame of the clip a light fill alone does not show the focus.
        FocusMark {
            control: root
            radius: area.radius + 3
        }
    }
    MyText {
        id: text
        objectName: "sideLabel"
        visible: root.label.length > 0
        anchors.top: area.bottom
        anchors.topMargin: 2
        anchors.horizontalCenter: parent.horizontalCenter
        text: root.label
        multilanguage: root.translated
        fontsize: 12
        fontweight: Font.Medium
        maxline: 1
        isShadowText: true
    }
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    Keys.onSpacePressed: root.clicked()
}
