import QtQuick
import QtQuick.Controls.Basic
import Velmora

// The settings page: one scrolling column of rows under the app bar. Which rows show is the
// state's decision (`rows`); the page lays them out and forwards taps.
Rectangle {
    id: page
    objectName: "settings"
    color: "black"

    SettingsState {
        id: settings
        Component.onCompleted: FirstFrame.after(page, () => settings.start())
    }

    function shown(id) { return settings.rows.indexOf(id) >= 0 }

    MyAppBarWithBack {
        id: appBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        title: "setting"
        translate: true
        z: 1
    }

    Flickable {
        id: scroller
        objectName: "settingsScroller"
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: parent.bottom }
        contentWidth: width
        contentHeight: column.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            width: Math.min(scroller.width - 32, 720)
            x: (scroller.width - width) / 2
            y: 12

            // Profiles strip.
            Flickable {
                id: strip
                objectName: "profilesStrip"
                visible: page.shown("profiles")
                width: parent.width
                // Its own rule, not `visible`: a covered page is invisible, and a strip that
                // folded then would shift the list under a viewer who comes back to it.
                height: page.shown("profiles") ? 128 : 0
                // Room for the selected item's glow, which the clip would cut at the ends.
                leftMargin: 6
                rightMargin: 6
                contentWidth: stripRow.width
                contentHeight: height
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Row {
                    id: stripRow
                    // As wide as the strip at least, so that right to left it starts at the right.
                    width: Math.max(strip.width - 12, implicitWidth)
                    spacing: 25
                    y: 8
                    ProfileItem {
                        objectName: "userProfileItem"
                        name: settings.userName
                        image: settings.userImage
                        // No picture yet: the default avatar rather than a broken picture.
                        packaged: settings.userImage === "" ? "ic_not_login.png" : ""
                        selected: !settings.kids
                        onTapped: settings.tapUserProfile()
                    }
                    ProfileItem {
                        objectName: "kidsProfileItem"
                        name: "Kids"
                        packaged: "kids.png"
                        selected: settings.kids
                        onTapped: settings.tapKidsProfile()
                    }
                }
            }
            Item { width: 1; height: page.shown("profiles") ? 12 : 0 }

            SettingsRow {
                objectName: "row_account"; visible: page.shown("account"); width: parent.width
                label: settings.accountLabel; translate: false; divider: false
                onTapped: settings.openAccount()
            }
            SettingsRow {
                objectName: "row_watchlist"; visible: page.shown("watchlist"); width: parent.width
                icon: "ic_plus"; label: "watchlist"
                onTapped: settings.openWatchlist()
            }
            MenuTitle { visible: page.shown("subscriptionTitle"); key: "subscription" }
            SettingsRow {
                objectName: "row_subscription"; visible: page.shown("subscription"); width: parent.width
                icon: "ic_subscribe"; label: settings.subscriptionLabel
                onTapped: settings.openSubscription()
            }
            SettingsRow {
                objectName: "row_downloads"; visible: page.shown("downloads"); width: parent.width
                icon: "ic_download"; label: "downloads"
                onTapped: settings.openDownloads()
            }
            SettingsRow {
                objectName: "row_devices"; visible: page.shown("devices"); width: parent.width
                icon: "ic_devices"; label: "manage_devices"
                onTapped: settings.openDevices()
            }
            SettingsRow {
                objectName: "row_transactions"; visible: page.shown("transactions"); width: parent.width
                icon: "ic_transaction"; label: "transactions"
                onTapped: settings.openTransactions()
            }
            SettingsRow {
                objectName: "row_purchases"; visible: page.shown("purchases"); width: parent.width
                icon: "ic_purchase"; label: "purchases"
                onTapped: settings.openPurchases()
            }
            MenuTitle { visible: page.shown("settingTitle"); key: "setting" }
            SettingsRow {
                objectName: "row_activetv"; visible: page.shown("activetv"); width: parent.width
                icon: "ic_tv_active"; label: "activetv"
                onTapped: settings.openActiveTv()
            }
            SettingsRow {
                objectName: "row_exitKids"; visible: page.shown("exitKids"); width: parent.width
                icon: "ic_exit"; label: "exit_kids_profile"
                onTapped: settings.exitKidsProfile()
            }

            // Parental controls: a panel that opens and closes on its header.
            Column {
                id: parental
                objectName: "parentalControls"
                visible: page.shown("parentalControls")
                width: parent.width
                property bool expanded: false

                SettingsRow {
                    objectName: "row_parentalControls"; width: parent.width
                    icon: "ic_lock"; label: "parental_controls"; divider: false
                    arrow: parental.expanded ? "ic_up" : "ic_down"
                    onTapped: parental.expanded = !parental.expanded
                }
                Column {
                    width: parent.width
                    visible: parental.expanded
                    leftPadding: 12
                    Rectangle { width: parent.width - 12; height: 1; color: "#FF2A2A2A" }
                    SettingsRow {
                        objectName: "row_setPin"; visible: settings.showSetPin; width: parent.width - 12
                        icon: "ic_lock"; label: "set_pin"; showArrow: false
                        onTapped: settings.setPINDialog()
                    }
                    SettingsRow {
                        objectName: "row_parentalLock"; width: parent.width - 12
                        icon: "ic_lock"; label: "parental_lock"; showArrow: false
                        hasSwitch: true; checked: settings.parentLocked; divider: settings.showChangePin
                        onTapped: settings.toggleParentLock()
                    }
                    SettingsRow {
                        objectName: "row_changePin"; visible: settings.showChangePin; width: parent.width - 12
                        icon: "ic_lock"; label: "change_pin"; showArrow: false; divider: false
                        onTapped: settings.changePINDialog()
                    }
                }
                Rectangle { width: parent.width; height: 1; color: "#FF2A2A2A" }
            }

            SettingsRow {
                objectName: "row_language"; visible: page.shown("language"); width: parent.width
                icon: "ic_language"; label: "change_language"
                onTapped: settings.languageChangeDialog()
            }
            SettingsRow {
                objectName: "row_notification"; visible: page.shown("notification"); width: parent.width
                icon: "ic_notification"; label: "notification"; hasSwitch: true; checked: settings.pushOn
                onTapped: settings.toggleSwitch()
            }
            SettingsRow {
                objectName: "row_clearCache"; visible: page.shown("clearCache"); width: parent.width
                icon: "ic_clear"; label: "clearcatch"
                onTapped: settings.clearCache()
            }
            MenuTitle { visible: page.shown("supportTitle"); key: "support" }
            SettingsRow {
                objectName: "row_rateus"; visible: page.shown("rateus"); width: parent.width
                icon: "ic_rateapp"; label: "rateus"
                onTapped: settings.rateUs()
            }
            SettingsRow {
                objectName: "row_shareapp"; visible: page.shown("shareapp"); width: parent.width
                icon: "ic_shareapp"; label: "shareapp"
                onTapped: settings.shareApp()
            }
            SettingsRow {
                objectName: "row_contact"; visible: page.shown("contact"); width: parent.width
                icon: "ic_sms"; label: "contact_us"
                onTapped: settings.contactUs()
            }
            Repeater {
                model: page.shown("pages") ? settings.pages : []
                delegate: SettingsRow {
                    required property var modelData
                    required property int index
                    objectName: "row_page_" + index
                    width: column.width
                    icon: modelData.icon
                    label: modelData.title
                    translate: false
                    onTapped: settings.openPage(index)
                }
            }
            SettingsRow {
                objectName: "row_deleteAccount"; visible: page.shown("deleteAccount"); width: parent.width
                icon: "ic_lock"; label: "delete_account"; showArrow: false
                onTapped: settings.deleteAccount()
            }

            Item { width: 1; height: 20 }
            Rectangle {
                id: logoutButton
                objectName: "logoutButton"
                visible: page.shown("logout")
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, 320)
                height: 48
                radius: 24
                color: Theme.accent
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Theme.accent }
                    GradientStop { position: 1; color: Theme.accentDark }
                }
                activeFocusOnTab: true
                border.width: activeFocus ? 2 : 0
                border.color: "white"
                Keys.onReturnPressed: settings.logout()
                Keys.onEnterPressed: settings.logout()
                Keys.onSpacePressed: settings.logout()
                MyText { anchors.centerIn: parent; text: "logout"; multilanguage: true; color: "black"; fontsize: 16; fontweight: Font.Bold }
                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: settings.logout() }
            }

            // Footer.
            Item { width: 1; height: 28 }
            Column {
                objectName: "settingsFooter"
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 72; height: 72; radius: 12
                    color: "#FF111111"
                    border.color: "#FF3A3A3A"; border.width: 1
                    MyImage { anchors.fill: parent; anchors.margins: 10; name: "appicon.png"; fit: "contain" }
                }
                MyText {
                    objectName: "poweredBy"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "powered_by"; multilanguage: true; color: Theme.grey; fontsize: 11
                    letterSpacing: settings.joinsLetters(shownText) ? 0 : 1.5
                }
                MyNetworkImage {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 120; height: 40
                    url: settings.poweredBy
                    fit: "contain"
                    visible: settings.poweredBy !== ""
                }
                MyText {
                    objectName: "appVersion"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: Translations.texts["app_version"].arg(ViewUtils.isolated(settings.appVersion)); color: Theme.grey; fontsize: 12
                }
            }
        }
    }

    component MenuTitle: Column {
        property string key
        width: column.width
        topPadding: 18
        spacing: 8
        MyText { width: parent.width; text: parent.key; multilanguage: true; fontsize: 16; fontweight: Font.Bold; color: Theme.accent }
        Rectangle { width: parent.width; height: 1; color: "#FF2A2A2A" }
    }

    component ProfileItem: Column {
        id: item
        property string name
        property string image
        property string packaged
        property bool selected: false
        signal tapped()
        spacing: 8
        Item {
            width: 84; height: 84
            anchors.horizontalCenter: parent.horizontalCenter
            // The glow of the selected profile.
            Rectangle {
                anchors.centerIn: parent
                width: 92; height: 92; radius: 20
                visible: item.selected
                color: "transparent"
                border.width: 3
                border.color: Theme.pinkRed
                opacity: 0.7
            }
            Rectangle {
                id: frame
                anchors.fill: parent
                radius: 16
                color: "#FF2A2A2A"
                border.width: item.selected ? 2 : 0
                border.color: "white"
                layer.enabled: item.selected
                layer.effect: SoftShadow { radius: 8; samples: 17; color: Theme.accent; spread: 0.2 }
            }
            Item {
                anchors.fill: parent
                anchors.margins: 3
                layer.enabled: true
                layer.effect: RoundedMask { radius: 14 }
                MyUserNetworkImage { anchors.fill: parent; visible: item.packaged === ""; url: visible ? item.image : "" }
                MyImage { anchors.fill: parent; visible: item.packaged !== ""; name: item.packaged; fit: "cover" }
            }
            MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: item.tapped() }
        }
        MyText {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, 100)
            text: item.name
            maxline: 1
            overflow: Text.ElideRight
            color: item.selected ? Theme.accent : "white"
            fontsize: 13
        }
    }
}
