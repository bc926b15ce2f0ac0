import QtQuick
import QtQuick.Controls.Basic
import Velmora

// Linking a TV: the viewer types the code the TV shows into four boxes and confirms.
Rectangle {
    id: page
    objectName: "activeTV"
    color: "black"

    // Given by the opener; this page does not read them.
    property string pageType
    property string prevPage
    property string reqData

    ActiveTVState { id: tvState }

    Flickable {
        id: scroller
        anchors.fill: parent
        anchors.margins: 25
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            width: scroller.width

            Item {
                objectName: "tvBack"
                // At the reading edge: the right in a right-to-left language.
                anchors.left: parent.left
                width: 35
                height: 35
                MyImage {
                    anchors.fill: parent
                    name: "backwith_bg.png"
                    mirrored: LayoutMirroring.enabled
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: if (Navigator.canPop()) Navigator.popRouteOf(page)
                }
            }
            Item { width: 1; height: 30 }
            MyText {
                objectName: "tvTitle"
                width: parent.width
                text: "verify_tvcode"
                multilanguage: true
                fontsize: 22
                fontweight: Font.Bold
                textalign: Text.AlignHCenter
                maxline: 2
                overflow: Text.ElideRight
            }
            Item { width: 1; height: 8 }
            MyText {
                width: parent.width
                text: "tvcode_desc"
                multilanguage: true
                color: Theme.grey
                fontsize: 15
                textalign: Text.AlignHCenter
                maxline: 3
                overflow: Text.ElideRight
            }
            Item { width: 1; height: 40 }

            // Four boxes over one hidden line of input, so typing, deleting and pasting behave
            // as in any text field.
            Item {
                id: codeField
                objectName: "tvCodeField"
                width: boxes.width
                height: 45
                anchors.horizontalCenter: parent.horizontalCenter

                TextInput {
                    id: input
                    objectName: "tvCodeInput"
                    anchors.fill: parent
                    opacity: 0
                    focus: true
                    cursorVisible: false
                    inputMethodHints: Qt.ImhDigitsOnly
                    text: tvState.code
                    onTextEdited: {
                        tvState.code = text
                        if (text !== tvState.code) text = tvState.code
                    }
                    onAccepted: tvState.confirm()
                    Connections {
                        target: tvState
                        function onCodeChanged() { if (input.text !== tvState.code) input.text = tvState.code }
                    }
                    Component.onCompleted: forceActiveFocus()
                }
                // A code reads left to right in every language, as the TV shows it.
                Row {
                    id: boxes
                    LayoutMirroring.enabled: false
                    spacing: 12
                    Repeater {
                        model: 4
                        delegate: Rectangle {
                            id: box
                            required property int index
                            readonly property string digit: tvState.code.charAt(index)
                            objectName: "tvCodeBox" + index
                            width: 45
                            height: 45
                            radius: 5
                            color: "#FF424242"
                            border.width: input.activeFocus && index === Math.min(tvState.code.length, 3) ? 2 : 1
                            border.color: Theme.accent
                            Text {
                                anchors.centerIn: parent
                                text: box.digit
                                color: "white"
                                font.family: Theme.fontFamily
                                font.pixelSize: 16
                                font.weight: Font.ExtraBold
                            }
                        }
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.IBeamCursor
                    onClicked: input.forceActiveFocus()
                }
            }
            Item { width: 1; height: 30 }

            Rectangle {
                id: confirmButton
                objectName: "tvConfirm"
                // As wide as its label asks (and at least the code boxes), in the middle.
                width: Math.min(parent.width, Math.max(codeField.width, 240, confirmLabel.implicitWidth + 64))
                anchors.horizontalCenter: parent.horizontalCenter
                height: 52
                radius: 26
                color: Theme.accent
                opacity: confirmArea.pressed ? 0.85 : 1
                activeFocusOnTab: true
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Theme.accent }
                    GradientStop { position: 1; color: Theme.accentDark }
                }
                border.width: activeFocus ? 2 : 0
                border.color: "white"
                Keys.onReturnPressed: tvState.confirm()
                Keys.onEnterPressed: tvState.confirm()
                Keys.onSpacePressed: tvState.confirm()
                MyText {
                    id: confirmLabel
                    anchors.centerIn: parent
                    text: "confirm"
                    multilanguage: true
                    fontsize: 17
                    fontweight: Font.Bold
                }
                MouseArea {
                    id: confirmArea
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: tvState.confirm()
                }
            }
        }
    }
}
