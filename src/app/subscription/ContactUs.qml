import QtQuick
import QtQuick.Controls.Basic
import Velmora

// Customer care: the support phone number and e-mail address, and a form that sends a message
// to the support team.
FocusScope {
    id: page
    objectName: "contactUs"

    property string pageType
    property string prevPage

    focus: true

    component Heading: Row {
        property string icon
        property string key
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8
        MyImage {
            anchors.verticalCenter: parent.verticalCenter
            width: 23
            height: 23
            name: parent.icon + ".png"
            color: "white"
            fit: "contain"
        }
        MyText {
            anchors.verticalCenter: parent.verticalCenter
            text: parent.key
            multilanguage: true
            color: "white"
            fontweight: Font.DemiBold
            fontsize: 16
            maxline: 1
        }
    }
    component SupportButton: Rectangle {
        id: supportButton
        property string text
        signal pressed()
        width: parent.width
        height: 40
        radius: 6
        color: Theme.accent
        border.width: activeFocus ? 2 : 0
        border.color: "white"
        activeFocusOnTab: true
        Keys.onReturnPressed: pressed()
        Keys.onSpacePressed: pressed()
        MyText {
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 24)
            text: supportButton.text
            color: "black"
            fontweight: Font.DemiBold
            fontsize: 15
            maxline: 1
            overflow: Text.ElideRight
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: supportButton.pressed()
        }
    }

    ContactUsState {
        id: pageState
        objectName: "contactUsState"
        pageType: page.pageType
        prevPage: page.prevPage
        Component.onCompleted: start()
        onUnfocusRequested: page.forceActiveFocus()
    }

    Rectangle { anchors.fill: parent; color: Theme.background }

    Rectangle {
        id: closeButton
        objectName: "contactClose"
        anchors { top: parent.top; topMargin: 30; right: parent.right; rightMargin: 20 }
        width: 30
        height: 30
        radius: 8
        color: closeMouse.containsMouse || activeFocus ? Qt.rgba(1, 1, 1, 0.2) : Qt.rgba(0, 0, 0, 0.5)
        activeFocusOnTab: true
        Keys.onReturnPressed: if (Navigator.canPop()) Navigator.requestBack()
        Keys.onSpacePressed: if (Navigator.canPop()) Navigator.requestBack()
        MyImage {
            anchors.fill: parent
            anchors.margins: 5
            name: "ic_close.png"
            color: "white"
            fit: "contain"
        }
        MouseArea {
            id: closeMouse
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: if (Navigator.canPop()) Navigator.requestBack()
        }
    }

    Flickable {
        id: scroller
        objectName: "contactBody"
        anchors { left: parent.left; right: parent.right; top: closeButton.bottom; topMargin: 20; bottom: parent.bottom }
        contentWidth: width
        contentHeight: column.implicitHeight + 16
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        // A readable column in the middle of a wide window; its buttons and fields span it.
        Column {
            id: column
            width: Math.min(scroller.width - 40, 560)
            x: (scroller.width - width) / 2
            spacing: 0

            MyText {
                width: parent.width
                text: "contact_customer_care"
                multilanguage: true
                color: "white"
                fontweight: Font.Bold
                fontsize: 22
                maxline: 1
                textalign: Text.AlignHCenter
            }
            Item { width: 1; height: 20 }
            Heading { icon: "ic_calling"; key: "call" }
            Item { width: 1; height: 15 }
            SupportButton {
                objectName: "phoneButton"
                text: ViewUtils.isolated(pageState.supportPhone)
                onPressed: pageState.launchPhone()
            }
            Item { width: 1; height: 25 }
            MyText {
                objectName: "contactOr"
                width: parent.width
                text: "or"
                multilanguage: true
                color: "white"
                fontweight: Font.DemiBold
                textalign: Text.AlignHCenter
            }
            Item { width: 1; height: 25 }
            Heading { icon: "ic_mail"; key: "write_to_us" }
            Item { width: 1; height: 15 }
            SupportButton {
                objectName: "emailButton"
                text: pageState.supportEmail
                onPressed: pageState.launchEmail()
            }
            Item { width: 1; height: 25 }

            Rectangle {
                objectName: "contactForm"
                width: parent.width
                height: form.implicitHeight + 32
                radius: 12
                color: Qt.rgba(0, 0, 0, 0.15)
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.12)

                Column {
                    id: form
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 12

                    ContactField {
                        objectName: "nameField"
                        width: parent.width
                        hint: "contact_full_name"
                        text: pageState.name
                        error: pageState.nameError
                        readOnly: pageState.nameReadOnly
                        onEdited: value => pageState.name = value
                    }
                    ContactField {
                        objectName: "emailField"
                        width: parent.width
                        hint: "contact_email_address"
                        keyboard: "email"
                        text: pageState.email
                        error: pageState.emailError
                        readOnly: pageState.emailReadOnly
                        onEdited: value => pageState.email = value
                    }
                    ContactField {
                        objectName: "subjectField"
                        width: parent.width
                        hint: "contact_subject"
                        text: pageState.subject
                        error: pageState.subjectError
                        onEdited: value => pageState.subject = value
                    }
                    ContactField {
                        objectName: "messageField"
                        width: parent.width
                        hint: "contact_message"
                        multiline: true
                        text: pageState.message
                        error: pageState.messageError
                        onEdited: value => pageState.message = value
                    }
                    Item { width: 1; height: 4 }
                    ActionButton {
                        objectName: "sendButton"
                        width: parent.width
                        height: 46
                        radius: 8
                        label: "send_message"
                        busy: pageState.busy
                        onClicked: pageState.send()
                    }
                }
            }
            Item { width: 1; height: 25 }

            Rectangle {
                objectName: "helpPicture"
                width: parent.width
                height: helpBox.height + 32
                gradient: Gradient {
                    GradientStop { position: 0; color: "black" }
                    GradientStop { position: 0.5; color: Qt.rgba(0, 0, 0, 0.1) }
                    GradientStop { position: 1; color: Qt.rgba(0x1F / 255, 0x1F / 255, 0x1F / 255, 0.15) }
                }
                color: "black"
                Item {
                    id: helpBox
                    readonly property real maxW: Math.min(page.width * 0.9, column.width - 48)
                    readonly property real maxH: page.height * 0.4
                    anchors.centerIn: parent
                    width: Math.min(maxW, maxH * 16 / 9)
                    height: width * 9 / 16
                    MyImage {
                        anchors.fill: parent
                        name: "ic_help.png"
                        fit: "contain"
                    }
                }
            }
        }
    }
}
