import QtQuick
import QtQuick.Controls.Basic
import Velmora

// The sign-in page: a mobile number checked on the hosted verification page, or a Google account.
Rectangle {
    id: page
    objectName: "loginSocial"
    color: "black"
    // From the route: after the sign-in the viewer returns to the page that opened this one.
    property bool backToPage: false

    // The back request closes the verification dialog first.
    function allowBack() {
        if (loginState.phoneDialogOpen) {
            loginState.closePhoneDialog()
            return false
        }
        return true
    }

    LoginSocialState {
        id: loginState
        backToPage: page.backToPage
        Component.onCompleted: FirstFrame.after(page, () => loginState.start())
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(column.implicitHeight + 60, height)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            width: Math.min(scroller.width - 40, 440)
            x: (scroller.width - width) / 2
            y: Math.max(30, (scroller.height - implicitHeight) / 2)
            spacing: 0

            MyImage {
                objectName: "loginLogo"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 110
                height: 110
                name: "appicon.png"
                fit: "contain"
            }
            Item { width: 1; height: 30 }
            MyText {
                width: parent.width
                text: "welcomeback"
                multilanguage: true
                fontsize: 24
                fontweight: Font.Bold
                textalign: Text.AlignHCenter
            }
            Item { width: 1; height: 8 }
            MyText {
                width: parent.width
                text: "login_with_mobile_note"
                multilanguage: true
                color: Theme.greyText
                fontsize: 15
                textalign: Text.AlignHCenter
                maxline: 2
            }
            Item { width: 1; height: 30 }

            // The phone field: the country's dial code, then the digits.
            Rectangle {
                id: phoneBox
                objectName: "phoneField"
                width: parent.width
                height: 52
                radius: 8
                color: "#FF1A1A1A"
                border.width: phoneInput.activeFocus ? 2 : 1
                border.color: phoneInput.activeFocus ? Theme.accent : "#FF424242"

                Rectangle {
                    id: countryButton
                    objectName: "countryButton"
                    anchors { left: parent.left; top: parent.top; bottom: parent.bottom; margins: 4 }
                    width: countryLabel.implicitWidth + 30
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
                Rectangle {
                    anchors { left: countryButton.right; top: parent.top; bottom: parent.bottom; margins: 10 }
                    width: 1
                    color: "#FF424242"
                }
                TextField {
                    id: phoneInput
                    objectName: "phoneInput"
                    anchors { left: countryButton.right; right: parent.right; top: parent.top; bottom: parent.bottom; leftMargin: 12 }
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
                    onAccepted: loginState.login()
                }
            }
            Item { width: 1; height: 24 }

            Rectangle {
                id: loginButton
                objectName: "loginButton"
                width: parent.width
                height: 52
                radius: 26
                activeFocusOnTab: true
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Theme.accent }
                    GradientStop { position: 1; color: Theme.accentDark }
                }
                color: Theme.accent
                opacity: loginArea.pressed ? 0.85 : 1
                border.width: activeFocus ? 2 : 0
                border.color: "white"
                Keys.onReturnPressed: loginState.login()
                Keys.onEnterPressed: loginState.login()
                Keys.onSpacePressed: loginState.login()
                MyText {
                    anchors.centerIn: parent
                    text: "login"
                    multilanguage: true
                    fontsize: 17
                    fontweight: Font.Bold
                }
                MouseArea {
                    id: loginArea
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: loginState.login()
                }
            }
            Item { width: 1; height: 18 }

            Text {
                id: consent
                objectName: "consentLine"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                textFormat: Text.StyledText
                color: Theme.greyText
                linkColor: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 13
                text: Translations.texts["consent_terms"]
                      .arg("<a href=\"privacy\"><u>" + Translations.texts["privacy_policy"] + "</u></a>")
                      .arg("<a href=\"terms\"><u>" + Translations.texts["terms_and_conditions"] + "</u></a>")
                      .arg(loginState.appName)
                onLinkActivated: link => link === "terms" ? loginState.openTerms() : loginState.openPrivacy()
                HoverHandler {
                    cursorShape: consent.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
                }
            }
            Item { width: 1; height: 26 }

            Row {
                width: parent.width
                spacing: 12
                Rectangle { width: (parent.width - orText.width - 24) / 2; height: 1; color: "#FF424242"; anchors.verticalCenter: parent.verticalCenter }
                MyText { id: orText; text: "or"; multilanguage: true; color: Theme.grey; fontsize: 14 }
                Rectangle { width: (parent.width - orText.width - 24) / 2; height: 1; color: "#FF424242"; anchors.verticalCenter: parent.verticalCenter }
            }
            Item { width: 1; height: 26 }

            Rectangle {
                id: googleButton
                objectName: "googleButton"
                width: parent.width
                height: 52
                radius: 26
                color: googleArea.containsMouse ? "#FF2A2A2A" : "#FF1A1A1A"
                border.width: activeFocus ? 2 : 1
                border.color: activeFocus ? "white" : "#FF424242"
                activeFocusOnTab: true
                Keys.onReturnPressed: loginState.googleLogin()
                Keys.onEnterPressed: loginState.googleLogin()
                Keys.onSpacePressed: loginState.googleLogin()
                Row {
                    anchors.centerIn: parent
                    spacing: 12
                    MyImage { width: 22; height: 22; name: "ic_google.png"; fit: "contain"; anchors.verticalCenter: parent.verticalCenter }
                    MyText { text: "loginwithgoogle"; multilanguage: true; fontsize: 16; fontweight: Font.DemiBold; anchors.verticalCenter: parent.verticalCenter }
                }
                MouseArea {
                    id: googleArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: loginState.googleLogin()
                }
            }
        }
    }

    IconButton {
        objectName: "loginClose"
        anchors { top: parent.top; right: parent.right; margins: 16 }
        icon: "ic_close.png"
        iconSize: 18
        padding: 8
        visible: Navigator.depth > 1
        onClicked: if (Navigator.canPop()) Navigator.requestBack()
    }

    // The country picker with its search.
    Popup {
        id: countryPicker
        objectName: "countryPicker"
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
                        // The dial code keeps its "+" in front inside an Arabic name.
                        text: modelData.name + "  (" + ViewUtils.isolated(modelData.dial) + ")"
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

    // The hosted verification page. A tap outside does not close it; the viewer can close it.
    Popup {
        id: phoneDialog
        objectName: "phoneDialog"
        modal: true
        closePolicy: Popup.CloseOnEscape
        visible: loginState.phoneDialogOpen
        anchors.centerIn: parent
        width: Math.min(500, page.width - 40)
        height: Math.max(200, page.height * 0.95 - 40)
        padding: 0
        background: Rectangle { color: "white"; radius: 6 }
        onClosed: loginState.closePhoneDialog()
        contentItem: Item {
            // By its file, not an inline component: the web engine (tens of megabytes) loads when
            // the verification page first opens, not with the sign-in page.
            Loader {
                anchors.fill: parent
                active: loginState.phoneDialogOpen
                Component.onCompleted: setSource(Qt.resolvedUrl("PhoneVerificationView.qml"),
                                                 { "objectName": "phoneWebView", "bridge": loginState.phoneWeb })
            }
            // A dark disc under the white cross: the hosted page below it is mostly white.
            IconButton {
                objectName: "phoneDialogClose"
                anchors { top: parent.top; right: parent.right; margins: 8 }
                icon: "ic_close.png"
                iconSize: 14
                padding: 8
                onClicked: loginState.closePhoneDialog()
                Rectangle {
                    z: -1
                    anchors.fill: parent
                    radius: width / 2
                    color: Qt.rgba(0, 0, 0, 0.75)
                }
            }
        }
    }
}
