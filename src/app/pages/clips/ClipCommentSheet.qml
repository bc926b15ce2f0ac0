import QtQuick
import QtQuick.Controls.Basic
import Velmora

// The comment sheet of a clip: its comments or the replies of one of them, the viewer's own
// comments with edit and delete, and the input of a new comment or reply. Everything it shows
// lives in the clips holder, which the clip view prepared before opening the sheet.
FocusScope {
    id: sheet
    objectName: "clipCommentSheet"

    required property int index
    property QtObject clipView: null
    // The comments are on the series of the episode pages.
    property bool series: false

    readonly property color accent: "#FFFAA134"
    readonly property color actionColor: "#FFA9AAAC"
    readonly property real windowHeight: Window.window ? Window.window.height : 720

    // Never taller than a modal sheet may grow: 9/16 of the window.
    implicitHeight: windowHeight * Math.min(0.6, 9 / 16)

    ClipCommentSheetState {
        id: state
        index: sheet.index
        series: sheet.series
        clipView: sheet.clipView
    }

    Component.onCompleted: input.forceActiveFocus()

    Rectangle {
        anchors.fill: parent
        // A sheet hides its lower corners below the window's edge; the dialog shows them.
        anchors.bottomMargin: sheet.series ? 0 : -radius
        radius: 15
        color: Theme.sheetBackground
    }

    Column {
        id: top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top

        Item {
            objectName: "commentSheetHeader"
            width: parent.width
            height: 50

            IconButton {
                id: back
                objectName: "commentSheetBack"
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                visible: state.repliesMode
                icon: "back.png"
                iconSize: 18
                mirrorIcon: Translations.rightToLeft
                onClicked: state.backToComments()
            }
            Row {
                anchors.left: state.repliesMode ? back.right : parent.left
                anchors.leftMargin: state.repliesMode ? 4 : 15
                anchors.right: close.left
                anchors.verticalCenter: parent.verticalCenter
                spacing: 5
                MyText {
                    objectName: "commentSheetCount"
                    text: state.headerCount
                    fontsize: 15
                    fontweight: Font.DemiBold
                    maxline: 1
                }
                MyText {
                    objectName: "commentSheetWord"
                    text: state.headerKey
                    multilanguage: true
                    fontsize: 15
                    fontweight: Font.DemiBold
                    maxline: 1
                }
            }
            IconButton {
                id: close
                objectName: "commentSheetClose"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                visible: !state.repliesMode
                icon: "ic_close.png"
                iconSize: 15
                onClicked: state.closeSheet()
            }
        }
        GradLine { width: parent.width }
    }

    Item {
        id: lists
        anchors.top: top.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bottom.top

        CommentList {
            objectName: "clipComments"
            anchors.fill: parent
            replies: false
            sheetState: state
            opacity: state.repliesMode ? 0 : 1
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 300 } }
        }
        CommentList {
            objectName: "clipReplies"
            anchors.fill: parent
            replies: true
            sheetState: state
            opacity: state.repliesMode ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 300 } }
        }
    }

    Column {
        id: bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        Item {
            objectName: "commentSheetMore"
            width: parent.width
            height: 40
            visible: ClipsProvider.commentLoadMore || ClipsProvider.replyLoadMore
            BusyIndicator {
                anchors.centerIn: parent
                width: 28
                height: 28
                running: parent.visible
            }
        }
        GradLine { width: parent.width }
        Item {
            width: parent.width
            height: 50 + 16
            Rectangle {
                anchors.fill: parent
                anchors.margins: 8
                color: "transparent"
                radius: 5
                border.width: 0.7
                border.color: input.activeFocus ? sheet.accent : "white"

                TextInput {
                    id: input
                    objectName: "clipCommentInput"
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.right: send.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    color: "white"
                    selectionColor: sheet.accent
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    clip: true
                    text: state.commentText
                    onTextEdited: state.commentText = text
                    onAccepted: state.send()
                    Connections {
                        target: state
                        function onChanged() { if (input.text !== state.commentText) input.text = state.commentText }
                    }
                    MyText {
                        anchors.fill: parent
                        visible: input.text.length === 0
                        text: "comment_hint"
                        multilanguage: true
                        color: "grey"
                        fontsize: 14
                        maxline: 1
                    }
                }
                Item {
                    id: send
                    objectName: "clipCommentSend"
                    anchors.right: parent.right
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    width: 30
                    height: 30
                    BusyIndicator {
                        anchors.fill: parent
                        visible: ClipsProvider.sendingComment
                        running: visible
                    }
                    MyImage {
                        anchors.centerIn: parent
                        width: 15
                        height: 15
                        visible: !ClipsProvider.sendingComment
                        name: "ic_send.png"
                        color: "white"
                        fit: "contain"
                    }
                    TapHandler { onTapped: state.send() }
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                }
            }
        }
    }

    // The comments or the replies: a spinner while the first page loads, the empty-state block
    // when there is nothing, else the rows.
    component CommentList: Item {
        id: area
        property bool replies: false
        required property QtObject sheetState
        readonly property bool firstLoad: replies ? ClipsProvider.replyLoading && !ClipsProvider.replyLoadMore
                                                  : ClipsProvider.commentLoading && !ClipsProvider.commentLoadMore

        BusyIndicator {
            objectName: "listLoading"
            anchors.centerIn: parent
            visible: area.firstLoad
            running: visible
        }
        NoData {
            objectName: "listEmpty"
            anchors.fill: parent
            visible: !area.firstLoad && view.count === 0
        }
        ListView {
            id: view
            objectName: "list"
            anchors.fill: parent
            anchors.leftMargin: 15
            anchors.rightMargin: 15
            topMargin: 12
            bottomMargin: 12
            spacing: 20
            clip: true
            visible: !area.firstLoad && count > 0
            model: area.replies ? ClipsProvider.replyList : ClipsProvider.commentList
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            // The end of the list, also when a short first page already shows it.
            function endReached() {
                if (!atYEnd || count === 0) return
                if (area.replies) area.sheetState.repliesEndReached()
                else area.sheetState.commentsEndReached()
            }
            onAtYEndChanged: endReached()
            onCountChanged: Qt.callLater(endReached)
            delegate: CommentItem {
                width: ListView.view.width
                reply: area.replies
                sheetState: area.sheetState
            }
        }
    }

    component CommentItem: Item {
        id: row
        required property int index
        required property var userId
        required property var comment
        required property var userName
        required property var userImage
        required property var totalReply
        property bool reply: false
        required property QtObject sheetState
        readonly property color accent: "#FFFAA134"
        readonly property color actionColor: "#FFA9AAAC"

        // The sheet's state goes first when the sheet closes.
        readonly property bool own: !reply && !!row.sheetState && row.sheetState.isOwn(userId)
        readonly property bool editing: !reply && ClipsProvider.isEditing && ClipsProvider.editIndex === index

        implicitHeight: Math.max(avatar.height, texts.implicitHeight)

        Item {
            id: avatar
            width: 35
            height: 35
            MyUserNetworkImage {
                anchors.fill: parent
                anchors.margins: 1
                url: row.userImage ?? ""
                layer.enabled: true
                layer.effect: RoundedMask { radius: width / 2 }
            }
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "transparent"
                border.width: 1
                border.color: "white"
            }
        }

        Column {
            id: texts
            anchors.left: avatar.right
            anchors.leftMargin: 10
            anchors.right: parent.right
            spacing: 4

            MyText {
                objectName: "commentUser"
                width: parent.width
                text: row.userName ?? ""
                fontsize: 13
                fontweight: Font.Bold
                maxline: 1
                overflow: Text.ElideRight
                label.textFormat: Text.PlainText
            }
            MyText {
                objectName: "commentText"
                width: parent.width
                text: row.comment ?? ""
                fontsize: 12
                maxline: 3
                overflow: Text.ElideRight
                label.textFormat: Text.PlainText
            }
            Row {
                visible: !row.reply
                spacing: 12
                height: 22
                MyText {
                    objectName: "commentReplyLink"
                    anchors.verticalCenter: parent.verticalCenter
                    text: {
                        const count = row.sheetState ? row.sheetState.replyCount(row.totalReply) : ""
                        const key = row.sheetState ? row.sheetState.replyLinkKey(row.totalReply) : "reply"
                        return (count.length > 0 ? count + " " : "") + (Translations.texts[key] ?? key)
                    }
                    color: row.actionColor
                    fontsize: 12
                    TapHandler { onTapped: row.sheetState.showReplies(row.index) }
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                }
                Item {
                    objectName: "commentEdit"
                    visible: row.own
                    width: 20
                    height: 20
                    MyImage {
                        anchors.centerIn: parent
                        width: 15
                        height: 15
                        name: row.editing ? "ic_close.png" : "ic_edit.png"
                        color: row.actionColor
                        fit: "contain"
                    }
                    TapHandler { onTapped: row.sheetState.toggleEdit(row.index) }
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                }
                Item {
                    objectName: "commentDelete"
                    visible: row.own
                    width: 20
                    height: 20
                    MyImage {
                        anchors.centerIn: parent
                        width: 15
                        height: 15
                        name: "ic_delete.png"
                        color: row.actionColor
                        fit: "contain"
                    }
                    TapHandler { onTapped: row.sheetState.deletePressed(row.index) }
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                }
            }
            Item {
                objectName: "commentEditRow"
                visible: row.editing
                width: parent.width
                height: visible ? 40 : 0
                TextInput {
                    id: editInput
                    objectName: "commentEditInput"
                    anchors.left: parent.left
                    anchors.right: editSend.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    color: "white"
                    selectionColor: row.accent
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    clip: true
                    text: row.sheetState ? row.sheetState.editText : ""
                    onTextEdited: row.sheetState.editText = text
                    onAccepted: row.sheetState.sendEdit()
                    onVisibleChanged: if (visible) forceActiveFocus()
                    Connections {
                        target: row.sheetState
                        function onChanged() { if (editInput.text !== row.sheetState.editText) editInput.text = row.sheetState.editText }
                    }
                    MyText {
                        anchors.fill: parent
                        visible: editInput.text.length === 0
                        text: "edit_comment_hint"
                        multilanguage: true
                        color: "grey"
                        fontsize: 13
                        maxline: 1
                    }
                    Rectangle {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.bottom
                        anchors.topMargin: 4
                        height: 1
                        color: editInput.activeFocus ? row.accent : Qt.rgba(1, 1, 1, 0.3)
                    }
                }
                Item {
                    id: editSend
                    objectName: "commentEditSend"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 30
                    height: 30
                    BusyIndicator {
                        anchors.fill: parent
                        visible: ClipsProvider.sendingEdited
                        running: visible
                    }
                    MyImage {
                        anchors.centerIn: parent
                        width: 15
                        height: 15
                        visible: !ClipsProvider.sendingEdited
                        name: "ic_send.png"
                        color: row.actionColor
                        fit: "contain"
                    }
                    TapHandler { onTapped: row.sheetState.sendEdit() }
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                }
            }
        }
    }
}
