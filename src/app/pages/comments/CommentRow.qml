import QtQuick
import Velmora

// One row of the comment sheet: a top-level comment (with the toggle of its replies) or, indented
// under it, one of its replies.
Item {
    id: row

    required property var commentId
    required property bool isReply
    required property string text
    required property string userName
    required property string picture
    required property var likes
    required property bool isLiked
    required property bool isMyComment
    required property string displayTime
    required property int replyCount
    required property bool repliesShown

    property QtObject sheetState
    property color accent
    property color secondary

    signal editRequested(var id, string text)

    implicitHeight: body.implicitHeight + (isReply ? 6 : 16) + divider.height

    readonly property int avatarSize: isReply ? 24 : 35

    // Anchored rather than placed, so that right to left the row reads from the right edge: the
    // picture there, the time and heart at the left, a reply indented from the right.
    Item {
        id: body
        anchors.left: parent.left
        anchors.leftMargin: row.isReply ? 50 : 0
        anchors.right: parent.right
        y: row.isReply ? 3 : 8
        implicitHeight: Math.max(avatar.height, texts.implicitHeight)

        Item {
            id: avatar
            objectName: "commentAvatar"
            anchors.left: parent.left
            width: row.avatarSize
            height: row.avatarSize
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: Qt.rgba(row.accent.r, row.accent.g, row.accent.b, 0.2)
            }
            MyNetworkImage {
                objectName: "commentPicture"
                anchors.fill: parent
                url: row.picture
                fit: "cover"
                layer.enabled: true
                layer.effect: RoundedMask { radius: width / 2 }
            }
        }

        Column {
            id: texts
            anchors.left: avatar.right
            anchors.leftMargin: 12
            anchors.right: side.left
            anchors.rightMargin: 8
            spacing: 4

            Text {
                objectName: "commentAuthor"
                width: parent.width
                text: row.userName
                // A name is another viewer's text: never markup.
                textFormat: Text.PlainText
                // Set, so that right to left it mirrors to the start edge whatever the words.
                horizontalAlignment: Text.AlignLeft
                color: row.accent
                font.family: Theme.fontFamily
                font.pixelSize: row.isReply ? 12 : 14
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Text {
                objectName: "commentText"
                width: parent.width
                text: row.text
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: row.isReply ? 12 : 14
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
            }
            Row {
                objectName: "commentActions"
                anchors.left: parent.left
                spacing: row.isReply ? 12 : 10
                Row {
                    objectName: "replyHeart"
                    visible: row.isReply
                    spacing: 4
                    MyImage {
                        width: 14
                        height: 14
                        anchors.verticalCenter: parent.verticalCenter
                        name: row.isLiked ? "ic_heartfill.png" : "ic_heart.png"
                        color: row.isLiked ? "#FFF44336" : row.secondary
                        fit: "contain"
                    }
                    Text {
                        text: row.likes
                        color: row.secondary
                        font.family: Theme.fontFamily
                        font.pixelSize: 11
                    }
                    TapHandler { onTapped: row.sheetState.toggleLike(row.commentId) }
                }
                Text {
                    objectName: "commentReply"
                    text: Translations.texts["reply"] ?? "Reply"
                    color: row.secondary
                    font.family: Theme.fontFamily
                    font.pixelSize: row.isReply ? 11 : 12
                    TapHandler { onTapped: row.sheetState.replyTo(row.commentId) }
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                }
                Row {
                    visible: row.isMyComment
                    spacing: row.isReply ? 8 : 10
                    MyImage {
                        objectName: "commentEdit"
                        width: row.isReply ? 14 : 16
                        height: width
                        name: "ic_edit.png"
                        color: row.secondary
                        fit: "contain"
                        TapHandler { onTapped: row.editRequested(row.commentId, row.text) }
                        HoverHandler { cursorShape: Qt.PointingHandCursor }
                    }
                    MyImage {
                        objectName: "commentDelete"
                        width: row.isReply ? 14 : 16
                        height: width
                        name: "ic_delete.png"
                        color: row.secondary
                        fit: "contain"
                        TapHandler { onTapped: row.sheetState.deleteComment(row.commentId) }
                        HoverHandler { cursorShape: Qt.PointingHandCursor }
                    }
                }
            }
            Text {
                objectName: "repliesToggle"
                anchors.left: parent.left
                visible: !row.isReply && row.replyCount > 0
                text: row.repliesShown ? Translations.texts["hide_replies"]
                      : row.replyCount === 1 ? Translations.texts["view_reply_one"]
                      : Translations.texts["view_replies"].arg(row.replyCount)
                color: row.secondary
                font.family: Theme.fontFamily
                font.pixelSize: 12
                TapHandler { onTapped: row.sheetState.toggleReplies(row.commentId) }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
            }
        }

        Column {
            id: side
            objectName: "commentSide"
            visible: !row.isReply
            anchors.right: parent.right
            width: visible ? Math.max(timeText.implicitWidth, 40) : 0
            spacing: 6
            Text {
                id: timeText
                anchors.right: parent.right
                text: row.displayTime
                color: row.secondary
                font.family: Theme.fontFamily
                font.pixelSize: 12
            }
            Row {
                anchors.right: parent.right
                spacing: 4
                MyImage {
                    objectName: "commentHeart"
                    width: 18
                    height: 18
                    name: row.isLiked ? "ic_heartfill.png" : "ic_heart.png"
                    color: row.isLiked ? "#FFF44336" : row.secondary
                    fit: "contain"
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.likes
                    color: row.secondary
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                }
                TapHandler { onTapped: row.sheetState.toggleLike(row.commentId) }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
            }
        }
    }
    Rectangle {
        id: divider
        anchors.bottom: parent.bottom
        width: parent.width
        height: row.isReply ? 0 : 1
        color: Qt.rgba(row.accent.r, row.accent.g, row.accent.b, 0.2)
    }
}
