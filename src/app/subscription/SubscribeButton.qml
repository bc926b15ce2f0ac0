import QtQuick
import Velmora

// The accent-coloured button of the current-plan page with its label and the right arrow.
ActionButton {
    id: root

    // The interface-text key shown before the arrow.
    property string caption

    implicitWidth: labelRow.implicitWidth + 32
    implicitHeight: 42
    radius: 21

    Row {
        id: labelRow
        anchors.centerIn: parent
        spacing: 8
        MyText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.caption
            multilanguage: true
            color: "black"
            fontweight: Font.DemiBold
            fontsize: 14
            maxline: 1
        }
        MyImage {
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            name: "ic_right.png"
            color: "black"
            mirrored: Translations.rightToLeft  // not the attached value: it misses inheritance that arrives after creation
            fit: "contain"
        }
    }
}
