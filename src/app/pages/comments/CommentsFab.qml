import QtQuick
import Velmora

// The comments button that floats over a detail page; a tap opens the title's comment sheet.
// With `showCount` (the show page) a badge gives the number of comments the sheet last loaded.
FocusScope {
    id: fab
    objectName: "commentsFab"

    required property var videoId
    // The viewer's name as the client knows it: the My Space profile's, else the one loaded at
    // start-up, else empty. The backend deletes a comment only under the name it was written
    // with, so a page opened before My Space had loaded could not delete the viewer's comments.
    property var name: fullNameIn(MySpaceProvider.profileModel) || fullNameIn(ProfileProvider.profileModel)
    function fullNameIn(model) {
        return model && model.result && model.result.length > 0 ? (model.result[0].fullName || "") : ""
    }
    property bool showCount: false
    // "video" or "show": the threads the sheet keeps open belong to that kind of page.
    property string pageKind: showCount ? "show" : "video"

    // The last count the sheet reported; undefined until it has loaded once on this page.
    QtObject {
        id: counter
        property var count
    }

    implicitWidth: Math.max(box.width, label.implicitWidth)
    implicitHeight: box.height + 4 + label.implicitHeight
    activeFocusOnTab: true

    function open() {
        Navigator.showSheet("CommentsSheet", {
            videoId: fab.videoId,
            name: fab.name,
            pageKind: fab.pageKind,
            countSink: fab.showCount ? counter : null
        })
    }

    Rectangle {
        id: box
        objectName: "commentsFabBox"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 28 + 24
        height: 28 + 24
        radius: 18
        color: "white"
        border.width: fab.activeFocus ? 2 : 0
        border.color: Theme.accent

        Rectangle {
            // The light shadow below the box.
            z: -1
            x: 0
            y: 3
            width: parent.width
            height: parent.height
            radius: parent.radius
            color: Qt.rgba(0, 0, 0, 0.25)
        }
        MyImage {
            id: icon
            anchors.centerIn: parent
            width: 28
            height: 28
            name: "ic_comment.png"
            color: Theme.accent
            fit: "contain"
        }
        Rectangle {
            objectName: "commentsBadge"
            visible: fab.showCount && counter.count !== undefined && counter.count > 0
            anchors.right: icon.right
            anchors.top: icon.top
            anchors.rightMargin: -6
            anchors.topMargin: -6
            width: Math.max(height, badgeText.implicitWidth + 8)
            height: badgeText.implicitHeight + 4
            radius: 12
            color: "#FFFF1744"
            Text {
                id: badgeText
                objectName: "commentsBadgeText"
                anchors.centerIn: parent
                text: counter.count === undefined ? "" : counter.count >= 100 ? "99+" : String(counter.count)
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 10
                font.bold: true
            }
        }
    }
    MyText {
        id: label
        anchors.top: box.bottom
        anchors.topMargin: 4
        anchors.horizontalCenter: parent.horizontalCenter
        text: "comments"
        multilanguage: true
        fontsize: 11
        fontweight: Font.Medium
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: fab.open()
    }
    Keys.onReturnPressed: fab.open()
    Keys.onEnterPressed: fab.open()
    Keys.onSpacePressed: fab.open()
}
