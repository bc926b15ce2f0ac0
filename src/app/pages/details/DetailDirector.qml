import QtQuick
import Velmora

// The title's first director: picture, name and a few lines about them. A tap on the picture
// opens the director's titles.
Column {
    id: root
    objectName: "detailDirector"

    required property DetailPageState pageState

    readonly property var director: pageState.director

    visible: director.name !== undefined
    spacing: 0

    Item { width: 1; height: 8 }
    Rectangle {
        width: parent.width
        height: 0.5
        color: Theme.grey
        opacity: 0.6
    }
    Item { width: 1; height: 15 }

    Row {
        width: parent.width
        height: Math.max(165, info.implicitHeight)
        spacing: 13

        DetailRoundedClip {
            width: 110
            height: 165
            radius: 6

            MyUserNetworkImage {
                anchors.fill: parent
                url: root.director.image !== undefined ? root.director.image : ""
                fit: "cover"
            }
            MouseArea {
                objectName: "directorPicture"
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.pageState.openDirector()
            }
        }
        Column {
            id: info
            width: parent.width - 110 - 13
            spacing: 8
            MyText {
                objectName: "directorName"
                width: parent.width
                text: root.director.name !== undefined ? root.director.name : ""
                fontsize: 16
                fontweight: Font.DemiBold
                maxline: 1
                overflow: Text.ElideRight
            }
            MyText {
                width: parent.width
                text: root.director.personalInfo !== undefined ? root.director.personalInfo : ""
                color: Theme.grey
                fontsize: 13
                maxline: 7
                overflow: Text.ElideRight
            }
        }
    }
}
