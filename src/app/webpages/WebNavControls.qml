import QtQuick
import QtQuick.Controls.Basic
import Velmora

// The browser layout's way about from a page's bar: the content-type menu and, where there is a
// page to go back to, the back button. `navState` is the page's frame state, which lists the
// menu and knows the history.
Row {
    id: controls

    required property WebCommanState navState

    spacing: 14

    AbstractButton {
        id: menuButton
        objectName: "webMenuButton"
        anchors.verticalCenter: parent.verticalCenter
        width: 44
        height: 44
        hoverEnabled: true
        onClicked: menuPopup.open()
        background: Rectangle {
            radius: 8
            color: "transparent"
            border.color: Theme.white
            border.width: 1
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: Theme.white
                opacity: 0.5
                visible: menuButton.hovered || menuButton.visualFocus
            }
        }
        contentItem: Item {
            MyImage {
                anchors.centerIn: parent
                width: 24
                height: 24
                name: "ic_menu.png"
                fit: "contain"
            }
        }
    }

    AbstractButton {
        id: backButton
        objectName: "webBack"
        visible: controls.navState.showBack
        anchors.verticalCenter: parent.verticalCenter
        width: 45
        height: 45
        hoverEnabled: true
        // A click leaves the keyboard with the page, whose arrow keys scroll it.
        focusPolicy: Qt.NoFocus
        onClicked: controls.navState.backTapped()
        background: Rectangle {
            radius: width / 2
            color: backButton.hovered ? "#40FFFFFF" : "#20FFFFFF"
        }
        contentItem: Item {
            MyImage {
                anchors.centerIn: parent
                width: 22
                height: 22
                name: "back_web.png"
                fit: "contain"
                mirrored: Translations.rightToLeft
            }
        }
    }

    Popup {
        id: menuPopup
        objectName: "webMenu"
        // Placed in the window, under the bar, whichever bar holds the controls.
        parent: controls.Window.window ? controls.Window.window.contentItem : controls
        // Under its button, which right to left stands at the right edge.
        x: Translations.rightToLeft ? parent.width - width - 16 : 16
        y: 70
        width: parent.width / 2
        padding: 6
        modal: false
        focus: true
        background: Rectangle { color: "#F01A1A1A"; radius: 8 }
        contentItem: Column {
            spacing: 2
            Repeater {
                model: controls.navState.menu
                AbstractButton {
                    id: entry
                    objectName: "webMenuEntry"
                    required property var modelData
                    required property int index
                    readonly property bool selected: index === controls.navState.selectedMenuPosition
                    width: menuPopup.availableWidth
                    height: 48
                    hoverEnabled: true
                    onClicked: {
                        menuPopup.close()
                        controls.navState.chooseMenu(index)
                    }
                    background: Rectangle {
                        radius: 8
                        color: entry.selected ? Theme.white : "transparent"
                        Rectangle {
                            anchors.fill: parent
                            radius: parent.radius
                            color: Theme.white
                            opacity: 0.5
                            visible: entry.visualFocus || (entry.hovered && !entry.selected)
                        }
                    }
                    contentItem: Item {
                        MyText {
                            objectName: "webMenuLabel"
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width
                            text: entry.modelData.name !== undefined ? entry.modelData.name : ""
                            color: entry.selected ? Theme.black : Theme.white
                            textalign: Text.AlignHCenter
                            maxline: 1
                            overflow: Text.ElideRight
                            fontsize: 15
                        }
                    }
                }
            }
        }
    }
}
