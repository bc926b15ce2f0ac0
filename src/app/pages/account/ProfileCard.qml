import QtQuick
import Velmora

// A profile to switch to: a round picture (a network one, or a packaged one by name) with the
// profile's name under it; the active profile has a white ring and a dot under the picture.
Column {
    id: card

    property string label
    property string pictureUrl
    property string packagedPicture
    property bool selected: false
    signal tapped()

    width: 76
    spacing: 6

    Item {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 60
        height: 60
        Item {
            id: picture
            anchors.fill: parent
            layer.enabled: true
            layer.effect: RoundedMask { radius: 30 }
            MyUserNetworkImage {
                anchors.fill: parent
                visible: card.packagedPicture === ""
                url: card.pictureUrl
            }
            MyImage {
                anchors.fill: parent
                visible: card.packagedPicture !== ""
                name: card.packagedPicture
                fit: "cover"
            }
        }
        Rectangle {
            objectName: "selectedRing"
            anchors.fill: parent
            visible: card.selected
            radius: 30
            color: "transparent"
            border.width: 1
            border.color: "white"
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: card.tapped()
        }
    }
    Item {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 8
        height: 8
        Rectangle {
            objectName: "selectedDot"
            anchors.fill: parent
            visible: card.selected
            radius: 4
            color: Theme.pinkRed
            border.width: 1
            border.color: "white"
        }
    }
    MyText {
        objectName: "cardLabel"
        width: card.width
        text: card.label
        fontsize: 13
        maxline: 2
        overflow: Text.ElideRight
        textalign: Text.AlignHCenter
    }
}
