import QtQuick
import Velmora

// The plain black app bar: the title key, translated, centred in the accent colour.
Rectangle {
    id: root

    property string titleKey

    implicitHeight: Theme.appBarHeight
    color: "black"

    MyText {
        objectName: "appBarTitle"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 2 * Theme.appBarHeight)
        text: root.titleKey
        multilanguage: true
        color: Theme.accent
        fontweight: Font.Bold
        fontsize: 16
        maxline: 1
        overflow: Text.ElideRight
        textalign: Text.AlignHCenter
    }
}
