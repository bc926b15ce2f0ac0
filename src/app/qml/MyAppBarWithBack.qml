import QtQuick
import Velmora

// The black app bar with a back button, which has the keyboard focus when the page opens and
// makes the back request (the page may refuse it); the title is centred in the accent colour
// (an interface-text key when `translate` is set).
Rectangle {
    id: root

    property string title
    property bool translate: false
    // The page handles the back button itself (backClicked) instead of the back request.
    property bool customBack: false
    signal backClicked()

    implicitHeight: Theme.appBarHeight
    color: "black"
    layer.enabled: true
    layer.effect: SoftShadow { verticalOffset: 2; radius: 5; samples: 11; color: "#80000000" }

    IconButton {
        id: back
        objectName: "appBarBack"
        anchors.left: parent.left
        anchors.leftMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        icon: "back.png"
        mirrorIcon: LayoutMirroring.enabled
        iconSize: 17
        focusColor: Qt.rgba(1, 1, 1, 0.5)
        focus: true
        onClicked: root.customBack ? root.backClicked() : Navigator.requestBack()
        Component.onCompleted: forceActiveFocus()
    }
    MyText {
        objectName: "appBarTitle"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 2 * Theme.appBarHeight)
        text: root.title
        multilanguage: root.translate
        color: Theme.accent
        fontweight: Font.Bold
        fontsize: 16
        maxline: 1
        overflow: Text.ElideRight
        textalign: Text.AlignHCenter
    }
}
