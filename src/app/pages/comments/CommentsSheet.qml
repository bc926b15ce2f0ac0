import QtQuick
import QtQuick.Controls.Basic
import Velmora

// The comment sheet of a detail page: the title's comments and their replies, with writing,
// answering, editing, deleting and liking. Opened by CommentsFab as a bottom sheet.
FocusScope {
    id: sheet
    objectName: "commentsSheet"

    required property var videoId
    property var name
    property string pageKind: "video"
    // Receives the number of top-level comments after each change (the show page's badge).
    property QtObject countSink: null

    readonly property color accent: "#FFFF6F00"
    readonly property color secondary: Qt.rgba(1, 1, 1, 0.6)
    // The share of the window's height the sheet takes; the handle drags it.
    property real fraction: 0.75

    implicitHeight: (Window.window ? Window.window.height : 720) * fraction

    CommentsSheetState {
        id: pageState
        videoId: sheet.videoId
        name: sheet.name
        pageKind: sheet.pageKind
        reportsCount: sheet.countSink !== null
        onSnack: text => Messenger.showSnackbar("", text, false)
        onCountReported: count => { if (sheet.countSink) sheet.countSink.count = count }
        onFocusInputRequested: input.forceActiveFocus()
        onLoginRequested: {
            Navigator.popRouteOf(sheet)
            Navigator.pushPage("LoginSocial", {}, true)
        }
        Component.onCompleted: fetchComments()
    }

    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: -radius
        radius: 16
        color: Theme.sheetBackground
    }

    Column {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top

        Item {
            width: parent.width
            height: 8 + 4 + 12
            Rectangle {
                objectName: "commentsHandle"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 8
                width: 40
                height: 4
                radius: 2
                color: Qt.rgba(sheet.accent.r, sheet.accent.g, sheet.accent.b, 0.2)
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.SizeVerCursor
                property real startY
                property real startFraction
                onPressed: mouse => { startY = mapToGlobal(mouse.x, mouse.y).y; startFraction = sheet.fraction }
                onPositionChanged: mouse => {
                    const windowHeight = Window.window ? Window.window.height : 720
                    const dy = mapToGlobal(mouse.x, mouse.y).y - startY
                    sheet.fraction = Math.max(0.45, Math.min(0.95, startFraction - dy / windowHeight))
                }
            }
        }
        Item {
            width: parent.width
            height: 48
            Text {
                objectName: "commentsTitle"
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: Translations.texts["comments"] ?? "Comments"
                color: sheet.accent
                font.family: Theme.fontFamily
                font.pixelSize: 18
                font.weight: Font.DemiBold
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                Item {
                    objectName: "commentsRefresh"
                    width: 36
                    height: 36
                    enabled: !pageState.loading
                    opacity: enabled ? 1 : 0.4
                    Rectangle {
                        anchors.fill: parent
                        radius: width / 2
                        color: refreshArea.containsMouse ? Qt.rgba(1, 1, 1, 0.12) : "transparent"
                    }
                    Text {
                        anchors.centerIn: parent
                        text: "\u21BB"
                        color: "white"
                        font.pixelSize: 22
                    }
                    MouseArea {
                        id: refreshArea
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: pageState.fetchComments()
                    }
                    activeFocusOnTab: true
                    Keys.onReturnPressed: pageState.fetchComments()
                    Keys.onEnterPressed: pageState.fetchComments()
                    Keys.onSpacePressed: pageState.fetchComments()
                    FocusMark { radius: 21 }
                }
                IconButton {
                    objectName: "commentsClose"
                    icon: "ic_close.png"
                    iconSize: 18
                    onClicked: Navigator.popRouteOf(sheet)
                }
            }
        }
    }

    Item {
        id: content
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: footer.top

        BusyIndicator {
            objectName: "commentsLoading"
            anchors.centerIn: parent
            running: pageState.loading
            visible: pageState.loading
        }
        ListView {
            id: list
            objectName: "commentsList"
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            topMargin: 8
            bottomMargin: 8
            clip: true
            visible: !pageState.loading
            model: pageState.rows
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            delegate: CommentRow {
                width: ListView.view.width
                sheetState: pageState
                accent: sheet.accent
                secondary: sheet.secondary
                onEditRequested: (id, text) => editor.open(id, text)
            }
        }
        // A title nobody has written about yet says so, rather than leave the sheet blank.
        Text {
            objectName: "commentsNone"
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 420)
            visible: !pageState.loading && !pageState.loadFailed && pageState.count === 0
            text: Translations.texts["no_comments_yet"]
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: sheet.secondary
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
        // A load that failed, over the comments kept.
        LoadFailedBar {
            objectName: "commentsLoadFailed"
            visible: pageState.loadFailed && !pageState.loading
            anchors.top: parent.top
            anchors.topMargin: 8
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width - 24, 560)
            onRetry: pageState.fetchComments()
        }
    }

    Column {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        Rectangle {
            objectName: "replyBar"
            visible: pageState.replying
            width: parent.width
            height: 36
            color: Qt.rgba(0, 0, 0, 0.26)
            Text {
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.right: closeReply.left
                anchors.verticalCenter: parent.verticalCenter
                objectName: "replyingTo"
                text: Translations.texts["replying_to"].arg(pageState.replyToName)
                textFormat: Text.PlainText
                color: sheet.secondary
                font.family: Theme.fontFamily
                font.pixelSize: 12
                elide: Text.ElideRight
            }
            IconButton {
                id: closeReply
                objectName: "replyBarClose"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                icon: "ic_close.png"
                iconSize: 16
                padding: 4
                onClicked: pageState.clearReply()
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: Qt.rgba(sheet.accent.r, sheet.accent.g, sheet.accent.b, 0.2)
        }
        Item {
            width: parent.width
            height: inputBox.height + 20
            Rectangle {
                id: inputBox
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.right: send.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                height: 44
                radius: 8
                color: Qt.rgba(1, 1, 1, 0.1)
                border.width: input.activeFocus ? 1.5 : 1
                border.color: input.activeFocus ? sheet.accent
                                                : Qt.rgba(sheet.accent.r, sheet.accent.g, sheet.accent.b, 0.2)
                TextInput {
                    id: input
                    objectName: "commentInput"
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    verticalAlignment: TextInput.AlignVCenter
                    color: "white"
                    selectionColor: sheet.accent
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    clip: true
                    readOnly: !pageState.signedIn
                    activeFocusOnPress: pageState.signedIn
                    text: pageState.inputText
                    onTextEdited: pageState.inputText = text
                    onAccepted: pageState.postComment()
                    Connections {
                        target: pageState
                        function onInputTextChanged() { if (input.text !== pageState.inputText) input.text = pageState.inputText }
                    }
                    Text {
                        objectName: "commentHint"
                        anchors.fill: parent
                        verticalAlignment: Text.AlignVCenter
                        visible: input.text.length === 0
                        text: !pageState.signedIn ? Translations.texts["sign_in_to_comment"]
                            : pageState.replying ? Translations.texts["reply_to"].arg(pageState.replyToName)
                            : Translations.texts["add_a_comment"]
                        textFormat: Text.PlainText
                        color: sheet.secondary
                        font: input.font
                        elide: Text.ElideRight
                    }
                    MouseArea {
                        anchors.fill: parent
                        visible: !pageState.signedIn
                        cursorShape: Qt.PointingHandCursor
                        onClicked: pageState.loginRequested()
                    }
                }
            }
            IconButton {
                id: send
                objectName: "commentSend"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                icon: "ic_send.png"
                iconSize: 22
                iconColor: sheet.accent
                onClicked: pageState.postComment()
            }
        }
    }

    // The edit dialog: the comment's text, Cancel and Save. A tap beside it cancels.
    Rectangle {
        id: editor
        objectName: "editDialog"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.54)
        visible: false
        z: 10
        property var commentId

        function open(id, text) {
            commentId = id
            editField.text = text
            visible = true
            editField.forceActiveFocus()
        }
        function close() { visible = false; input.forceActiveFocus() }

        MouseArea { anchors.fill: parent; onClicked: editor.close() }
        Rectangle {
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            height: editColumn.implicitHeight + 40
            radius: 12
            color: "#FF2A2A2A"
            MouseArea { anchors.fill: parent }
            Column {
                id: editColumn
                anchors.fill: parent
                anchors.margins: 20
                spacing: 16
                Text {
                    objectName: "editTitle"
                    text: Translations.texts["edit_comment"]
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                }
                Rectangle {
                    width: parent.width
                    height: editField.font.pixelSize * 3 * 1.4 + 16
                    radius: 6
                    color: Qt.rgba(1, 1, 1, 0.1)
                    border.width: 1
                    border.color: sheet.accent
                    Flickable {
                        id: editFlick
                        anchors.fill: parent
                        anchors.margins: 8
                        contentHeight: editField.implicitHeight
                        clip: true
                        TextEdit {
                            id: editField
                            objectName: "editField"
                            width: editFlick.width
                            wrapMode: TextEdit.Wrap
                            color: "white"
                            selectionColor: sheet.accent
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                            Keys.onEscapePressed: event => { event.accepted = true; editor.close() }
                        }
                    }
                }
                Row {
                    anchors.right: parent.right
                    spacing: 8
                    Button {
                        objectName: "editCancel"
                        text: Translations.texts["cancel"]
                        flat: true
                        onClicked: editor.close()
                    }
                    Button {
                        objectName: "editSave"
                        text: Translations.texts["save"]
                        onClicked: {
                            pageState.editComment(editor.commentId, editField.text)
                            editor.close()
                        }
                    }
                }
            }
        }
    }
}
