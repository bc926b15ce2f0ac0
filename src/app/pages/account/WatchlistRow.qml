import QtQuick
import Velmora

// One title of the watchlist page: its picture with the play button and resume progress, and
// its name, year, duration and tags with the button of its sheet.
Item {
    id: row

    required property int index
    required property MyWatchlistState listState
    // Read again whenever the list changes.
    readonly property var info: listState && listState.revision >= 0 ? listState.rowInfo(index) : ({})
    readonly property real pictureWidth: Math.min(width * 0.44, 240)

    objectName: "watchlistRow_" + index
    height: Math.max(110, pictureWidth * 9 / 16)

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: row.listState.openRow(row.index)
    }

    Item {
        id: picture
        objectName: "rowPicture"
        anchors.left: parent.left  // the start edge, mirrored with the layout
        width: row.pictureWidth
        height: row.height
        MyNetworkImage {
            anchors.fill: parent
            url: row.info.picture || ""
        }
        Rectangle {
            // Rounded corners: a frame in the page colour over the picture's corners.
            anchors.fill: parent
            anchors.margins: -3
            radius: 10
            color: "transparent"
            border.width: 3
            border.color: Theme.black
        }
        Column {
            anchors { left: parent.left; leftMargin: 8; bottom: parent.bottom; bottomMargin: 8 }
            spacing: 4
            visible: !row.info.show
            MyImage {
                objectName: "rowPlay"
                anchors.left: parent.left  // the picture's start corner, mirrored with the layout
                width: 28
                height: 28
                name: "play.png"
                fit: "contain"
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: row.listState.play(row.index)
                }
            }
            Rectangle {
                objectName: "rowProgress"
                visible: row.info.progress >= 0
                width: picture.width * 0.5
                height: 3
                color: "#80A9AAAC"
                Rectangle {
                    anchors.left: parent.left  // the start edge: right to left it fills from the right
                    width: parent.width * Math.max(0, row.info.progress)
                    height: parent.height
                    color: Theme.accent
                }
            }
        }
    }

    Item {
        anchors { left: picture.right; leftMargin: 12; right: parent.right; top: parent.top; bottom: parent.bottom }
        Column {
            anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 4 }
            spacing: 6
            MyText {
                objectName: "rowName"
                width: parent.width
                text: row.info.name || ""
                fontsize: 15
                fontweight: Font.DemiBold
                maxline: 2
                overflow: Text.ElideRight
            }
            Row {
                anchors.left: parent.left  // the start edge, mirrored with the layout
                spacing: 10
                MyText {
                    objectName: "rowYear"
                    visible: text !== ""
                    text: row.info.year || ""
                    color: Theme.greyText
                    fontsize: 13
                }
                MyText {
                    objectName: "rowDuration"
                    visible: text !== ""
                    text: row.info.duration || ""
                    color: Theme.greyText
                    fontsize: 13
                }
            }
            Row {
                anchors.left: parent.left  // the start edge, mirrored with the layout
                spacing: 8
                MyText {
                    objectName: "rowPrime"
                    visible: row.info.premium === true
                    text: "primetag"
                    multilanguage: true
                    color: Theme.accent
                    fontsize: 12
                    fontweight: Font.Bold
                }
                MyText {
                    objectName: "rowRent"
                    visible: row.info.rent === true
                    text: "renttag"
                    multilanguage: true
                    color: Theme.pinkRed
                    fontsize: 12
                    fontweight: Font.Bold
                }
            }
        }
        IconButton {
            objectName: "rowMore"
            anchors { right: parent.right; bottom: parent.bottom }
            icon: "ic_more.png"
            iconSize: 18
            onClicked: row.listState.openMore(row.index)
        }
    }
}
