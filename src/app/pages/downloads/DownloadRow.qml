import QtQuick
import Velmora

// One downloaded title or episode: its stored picture (with a play button unless it is a show),
// its name, year and running time, its tags, and a corner button. The whole row is a button too.
FocusScope {
    id: row

    // {name, isShow, picture, year, duration, premium, rent}
    required property var entry
    // "ic_more.png" or "ic_viewall.png".
    property string cornerIcon: "ic_more.png"

    signal activated()
    signal playClicked()
    signal cornerClicked()

    readonly property real pictureWidth: Math.min(width * 0.44, 196)

    implicitHeight: Math.max(110, details.implicitHeight + 16)
    activeFocusOnTab: true

    Keys.onReturnPressed: row.activated()
    Keys.onEnterPressed: row.activated()
    Keys.onSpacePressed: row.activated()

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: row.activeFocus ? Qt.rgba(1, 1, 1, 0.12)
             : mouse.containsMouse ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            row.forceActiveFocus()
            row.activated()
        }
    }

    Item {
        id: picture
        objectName: "downloadPicture"
        width: row.pictureWidth
        height: 110
        anchors.left: parent.left  // the start edge, mirrored with the layout
        anchors.verticalCenter: parent.verticalCenter
        layer.enabled: true
        layer.effect: RoundedMask { radius: 8 }

        MyFileImage {
            anchors.fill: parent
            path: row.entry.picture
            fit: "fill"
        }
    }
    Item {
        objectName: "downloadPlay"
        visible: !row.entry.isShow
        x: picture.x + 6
        y: picture.y + picture.height - height - 6
        width: 35
        height: 35
        MyImage {
            anchors.fill: parent
            name: "play.png"
            fit: "contain"
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: row.playClicked()
        }
    }

    Column {
        id: details
        anchors.left: picture.right
        anchors.leftMargin: 12
        width: Math.min(row.width * 0.66, row.width - picture.width - 12) - corner.width - 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        MyText {
            objectName: "downloadName"
            width: parent.width
            text: row.entry.name
            color: Theme.white
            fontweight: Font.DemiBold
            fontsize: 15
            maxline: 2
            overflow: Text.ElideRight
        }
        Row {
            anchors.left: parent.left  // the start edge, mirrored with the layout
            spacing: 12
            visible: row.entry.year !== "" || row.entry.duration !== ""
            MyText {
                objectName: "downloadYear"
                visible: text !== ""
                text: row.entry.year
                color: Theme.greyText
                fontsize: 13
                maxline: 1
            }
            MyText {
                objectName: "downloadDuration"
                visible: text !== ""
                text: row.entry.duration
                color: Theme.greyText
                fontsize: 13
                maxline: 1
            }
        }
        Row {
            anchors.left: parent.left  // the start edge, mirrored with the layout
            spacing: 8
            visible: row.entry.premium || row.entry.rent
            DownloadTag { objectName: "downloadPremium"; visible: row.entry.premium; key: "primetag"; color: Theme.purple }
            DownloadTag { objectName: "downloadRent"; visible: row.entry.rent; key: "renttag"; color: Theme.pinkRed }
        }
    }

    IconButton {
        id: corner
        objectName: "downloadCorner"
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        icon: row.cornerIcon
        // The chevron points the reading way.
        mirrorIcon: LayoutMirroring.enabled && row.cornerIcon === "ic_viewall.png"
        iconSize: 20
        onClicked: row.cornerClicked()
    }
}
