import QtQuick
import Velmora

// A small rounded tag with an interface-text key, on the downloads pages' rows.
Rectangle {
    id: tag

    property string key

    implicitWidth: label.implicitWidth + 14
    implicitHeight: label.implicitHeight + 6
    radius: height / 2

    MyText {
        id: label
        anchors.centerIn: parent
        text: tag.key
        multilanguage: true
        color: Theme.white
        fontweight: Font.DemiBold
        fontsize: 10
        maxline: 1
    }
}
