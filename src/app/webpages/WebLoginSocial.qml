import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmora

// The browser layout's sign-in panel: a mobile number (its code is checked in the phone panel
// opened above this one) or a Google account.
WebPanelFrame {
    id: page
    objectName: "webLoginSocial"

    // Given by the dialog host; the panel does not read it.
    property string pageType
    signal closed(var result)

    WebLoginSocialState { id: loginState; objectName: "webLoginSocialState" }

    WebPanelBack {
        objectName: "loginBack"
        onClicked: if (Navigator.canPop()) Navigator.popRouteOf(page)
    }
    MyImage {
        objectName: "loginLogo"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 90
        height: 90
        name: "appicon.png"
        fit: "contain"
    }
    Item { width: 1; height: 20 }
    MyText {
        width: page.column.width
        text: "welcomeback"
        multilanguage: true
        fontsize: 24
        fontweight: Font.Bold
        textalign: Text.AlignHCenter
    }
    Item { width: 1; height: 8 }
    MyText {
        width: page.column.width
        text: "login_with_mobile_note"
        multilanguage: true
        color: Theme.greyText
        fontsize: 15
        textalign: Text.AlignHCenter
        maxline: 2
    }
    Item { width: 1; height: 25 }

    // The phone field: the country's dial code, then the national number.
    Rectangle {
        id: phoneBox
        objectName: "phoneField"
        width: page.column.width
        height: 50
        radius: 8
        color: "#FF1A1A1A"
        border.width: phoneInput.activeFocus ? 2 : 1
        border.color: phoneInput.activeFocus ? Theme.accent : "#FF424242"

        Rectangle {
            id: countryButton
            objectName: "countryButton"
            anchors { left: parent.left; top: parent.top; bottom: parent.bottom; margins: 4 }
            width: countryLabel.implicitWidth + 24
            radius: 6
            color: countryArea.containsMouse || activeFocus ? "#FF2A2A2A" : "transparent"
            activeFocusOnTab: true
            Keys.onReturnPressed: countryPicker.open()
            Keys.onSpacePressed: countryPicker.open()
            Text {
                id: countryLabel
                objectName: "countryLabel"
                anchors.centerIn: parent
                text: loginState.countryIso + "  " + loginState.dialCode + "  \u25BE"
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 15
            }
            MouseArea {
                id: countryArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: countryPicker.open()
            }
        }
        TextField {
            id: phoneInput
            objectName: "phoneInput"
            anchors { left: countryButton.right; right: parent.right; top: parent.top; bottom: parent.bottom; leftMargin: 8 }
            background: null
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: 16
            placeholderText: Translations.texts["enter_mobile"] || "enter_mobile"
            placeholderTextColor: Theme.grey
            inputMethodHints: Qt.ImhDigitsOnly
            validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
            focus: true
            text: loginState.phone
            onTextEdited: {
                loginState.phone = text
                if (text !== loginState.phone) text = loginState.phone
            }
            // The keyboard's action key goes on to the sign-in button.
            onAccepted: loginButton.forceActiveFocus()
            KeyNavigation.tab: loginButton
        }
    }
    Item { width: 1; height: 20 }
    WebPanelButton {
        id: loginButton
        objectName: "loginButton"
        width: page.column.width
        text: "login"
        onClicked: loginState.login()
    }
    Item { width: 1; height: 20 }
    Row {
        width: page.column.width
        spacing: 12
        Rectangle { width: (parent.width - orText.width - 24) / 2; height: 1; color: "#FF424242"; anchors.verticalCenter: parent.verticalCenter }
        MyText { id: orText; text: "or"; multilanguage: true; color: Theme.grey; fontsize: 14 }
        Rectangle { width: (parent.width - orText.width - 24) / 2; height: 1; color: "#FF424242"; anchors.verticalCenter: parent.verticalCenter }
    }
    Item { width: 1; height: 20 }
    WebPanelButton {
        objectName: "googleButton"
        width: page.column.width
        white: true
        icon: "ic_google.png"
        text: "loginwithgoogle"
        onClicked: loginState.googleLogin()
    }

    // The country picker with its search.
    Popup {
        id: countryPicker
        objectName: "countryPicker"
        parent: T.Overlay.overlay
        modal: true
        anchors.centerIn: parent
        width: Math.min(420, page.width - 40)
        height: Math.min(560, page.height - 40)
        padding: 12
        background: Rectangle { color: Theme.sheetBackground; radius: 10 }
        onOpened: { search.text = ""; search.forceActiveFocus() }
        contentItem: Column {
            spacing: 10
            TextField {
                id: search
                objectName: "countrySearch"
                width: parent.width
                placeholderText: Translations.texts["search_country"]
                placeholderTextColor: Theme.grey
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 15
                background: Rectangle { color: "#FF2A2A2A"; radius: 6 }
                Keys.onDownPressed: countryList.forceActiveFocus()
                onAccepted: if (countryList.count > 0) choose(countryList.model[0].iso)
                function choose(iso) { loginState.selectCountry(iso); countryPicker.close() }
            }
            ListView {
                id: countryList
                objectName: "countryList"
                width: parent.width
                height: parent.height - search.height - 10
                clip: true
                model: loginState.countries(search.text)
                keyNavigationEnabled: true
                ScrollBar.vertical: ScrollBar {}
                delegate: ItemDelegate {
                    required property var modelData
                    required property int index
                    width: countryList.width
                    highlighted: ListView.isCurrentItem && countryList.activeFocus
                    contentItem: Text {
                        text: modelData.name + "  (" + modelData.dial + ")"
                        color: modelData.iso === loginState.countryIso ? Theme.accent : "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        elide: Text.ElideRight
                    }
                    background: Rectangle { color: parent.hovered || parent.highlighted ? "#FF2A2A2A" : "transparent" }
                    onClicked: search.choose(modelData.iso)
                    Keys.onReturnPressed: search.choose(modelData.iso)
                }
            }
        }
    }
}
