import QtQuick
import Velmora

// A text that changes its colour while the pointer is over it.
Item {
    id: root

    property string text
    property real fontsize: 15
    property color hoverColor: Theme.white
    property color color: Theme.grey
    property int maxline: 2
    property string fontstyle: "normal"
    property int fontweight: Font.Normal
    property int textalign: Text.AlignLeft
    property bool multilanguage: false
    property bool withShaderMask: false

    readonly property bool hovered: area.containsMouse
    signal clicked()

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight

    MyText {
        id: label
        objectName: "interactiveLabel"
        width: root.width
        text: root.text
        color: root.hovered ? root.hoverColor : root.color
        fontsize: root.fontsize
        fontweight: root.fontweight
        textalign: root.textalign
        maxline: root.maxline
        overflow: Text.ElideRight
        fontstyle: root.fontstyle
        multilanguage: root.multilanguage
        withShaderMask: root.withShaderMask
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.clicked()
    }
}
