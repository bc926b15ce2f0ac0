import QtQuick
import Velmora

// The personal space, the main frame's last tab. What it shows and every tap's rule live in
// MySpaceState; this draws it.
Item {
    id: page
    objectName: "mySpacePage"

    // Given by the main frame; not read.
    property string fromPage: ""

    MySpaceState {
        id: space
        page: page
        Component.onCompleted: FirstFrame.after(page, () => space.start())
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.black
    }
    // A soft amber glow at the top.
    Rectangle {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 220
        color: Theme.black
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0.98, 0.63, 0.2, 0.28) }
            GradientStop { position: 1; color: Theme.black }
        }
    }

    Column {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }

        Item {
            width: header.width
            height: 64
            // Opened by address this page is the only one: back goes to the address before it.
            IconButton {
                id: addressBack
                objectName: "mySpaceBack"
                visible: WebRouter.enabled && WebRouter.canGoBack
                anchors { left: parent.left; leftMargin: 7; verticalCenter: parent.verticalCenter }
                icon: "back.png"
                iconSize: 20
                mirrorIcon: LayoutMirroring.enabled
                onClicked: Navigator.requestBack()
            }
            MyImage {
                objectName: "appLogo"
                anchors { left: addressBack.visible ? addressBack.right : parent.left; leftMargin: addressBack.visible ? 4 : 15; verticalCenter: parent.verticalCenter }
                width: 40
                height: 40
                name: "appicon.png"
                fit: "contain"
            }
            Row {
                objectName: "settingsLink"
                anchors { right: parent.right; rightMargin: 15; verticalCenter: parent.verticalCenter }
                visible: space.userProfileActive
                spacing: 6
                MyImage {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 18
                    height: 18
                    name: "ic_setting.png"
                    color: "white"
                    fit: "contain"
                }
                MyText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "help_setting"
                    multilanguage: true
                    fontsize: 14
                }
                TapHandler { onTapped: space.openSettings() }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
            }
        }

        Item {
            id: planBlock
            objectName: "planBlock"
            visible: space.showPlanBlock
            width: header.width
            // Its own rule, not `visible`, which a covered page loses: the block must not fold
            // while another page is on top.
            height: space.showPlanBlock ? Math.max(planText.implicitHeight, space.showSubscribeButton ? 32 : 0) + 20 : 0

            Column {
                id: planText
                objectName: "planText"
                anchors { left: parent.left; leftMargin: 15; right: subscribeButton.visible ? subscribeButton.left : parent.right
                          rightMargin: 15; verticalCenter: parent.verticalCenter }
                spacing: 4

                MyText {
                    objectName: "subscribeToEnjoy"
                    visible: space.planView === "offer" && space.subscriptionOn
                    width: parent.width
                    text: "subscribe_to_enjoy"
                    multilanguage: true
                    color: Theme.greyText
                    fontsize: 13
                }
                Row {
                    objectName: "brandLine"
                    visible: space.planView === "offer"
                    anchors.left: parent.left
                    spacing: 6
                    MyText {
                        text: "Velmora"
                        color: Theme.accent
                        fontsize: 17
                        fontweight: Font.Bold
                    }
                    MyImage {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 14
                        height: 14
                        name: "ic_right.png"
                        mirrored: LayoutMirroring.enabled
                        fit: "contain"
                    }
                }
                Row {
                    objectName: "planLine"
                    visible: space.planView === "plan" && space.subscriptionOn
                    width: parent.width
                    spacing: 6
                    MyText {
                        objectName: "planName"
                        // The arrow follows the name, however short it is.
                        width: Math.min(implicitWidth, parent.width - 20)
                        text: space.planName
                        fontsize: 17
                        fontweight: Font.Bold
                        maxline: 2
                        overflow: Text.ElideRight
                        withShaderMask: true
                    }
                    MyImage {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 14
                        height: 14
                        name: "ic_right.png"
                        mirrored: LayoutMirroring.enabled
                        fit: "contain"
                    }
                }
                MyText {
                    objectName: "maskedContact"
                    visible: space.planView === "plan"
                    width: parent.width
                    text: ViewUtils.isolated(space.maskedContact)
                    color: Theme.greyText
                    fontsize: 13
                }
                TapHandler { onTapped: space.openAccount() }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
            }

            Rectangle {
                id: subscribeButton
                objectName: "subscribeButton"
                visible: space.showSubscribeButton
                anchors { right: parent.right; rightMargin: 15; verticalCenter: parent.verticalCenter }
                width: subscribeLabel.implicitWidth + 28
                height: 32
                radius: 16
                color: subscribeArea.containsMouse ? Theme.accentDark : Theme.accent
                MyText {
                    id: subscribeLabel
                    anchors.centerIn: parent
                    text: "subscribe"
                    multilanguage: true
                    color: "black"
                    fontsize: 13
                    fontweight: Font.Bold
                }
                MouseArea {
                    id: subscribeArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: space.subscribe()
                }
            }
        }

        Rectangle {
            objectName: "headerDivider"
            visible: space.signedIn
            width: header.width
            height: 1
            color: "#FF333333"
        }
    }

    // ---- signed out ------------------------------------------------------------------------
    Flickable {
        id: signedOutView
        objectName: "signedOutView"
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom }
        visible: !space.signedIn
        contentWidth: width
        contentHeight: Math.max(height, invitation.implicitHeight + 40)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: invitation
            anchors.centerIn: parent
            width: Math.min(parent.width - 40, 460)
            spacing: 14

            MyImage {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 140
                height: 140
                name: "ic_not_login.png"
                fit: "contain"
            }
            MyText {
                width: parent.width
                text: "no_login_title"
                multilanguage: true
                fontsize: 20
                fontweight: Font.Bold
                textalign: Text.AlignHCenter
            }
            MyText {
                width: parent.width
                text: "no_login_desc"
                multilanguage: true
                color: Theme.greyText
                fontsize: 14
                textalign: Text.AlignHCenter
            }
            Rectangle {
                objectName: "signInButton"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.max(signedOutView.width / 2, signInLabel.implicitWidth + 40)
                height: 45
                radius: 6
                color: signInArea.containsMouse || activeFocus ? Theme.accentDark : Theme.accent
                activeFocusOnTab: true
                Keys.onReturnPressed: space.signIn()
                Keys.onEnterPressed: space.signIn()
                MyText {
                    id: signInLabel
                    anchors.centerIn: parent
                    text: "log_in"
                    multilanguage: true
                    color: "black"
                    fontsize: 16
                    fontweight: Font.Bold
                }
                MouseArea {
                    id: signInArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: space.signIn()
                }
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 4
                MyText {
                    text: "login_trouble"
                    multilanguage: true
                    color: Theme.greyText
                    fontsize: 13
                }
                MyText {
                    objectName: "helpLink"
                    text: "get_help"
                    multilanguage: true
                    color: Theme.pinkRed
                    fontsize: 13
                    fontweight: Font.DemiBold
                    TapHandler { onTapped: space.openHelp() }
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                }
            }
        }
    }

    // ---- signed in --------------------------------------------------------------------------
    Flickable {
        id: scroller
        objectName: "signedInView"
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom }
        visible: space.signedIn
        contentWidth: width
        contentHeight: body.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: body
            width: scroller.width
            spacing: 0

            Item { width: 1; height: 16 }
            Item {
                width: body.width
                height: 28
                MyText {
                    anchors { left: parent.left; leftMargin: 15; verticalCenter: parent.verticalCenter }
                    text: "profiles"
                    multilanguage: true
                    fontsize: 16
                    fontweight: Font.DemiBold
                }
                Row {
                    objectName: "editLink"
                    visible: space.userProfileActive
                    anchors { right: parent.right; rightMargin: 15; verticalCenter: parent.verticalCenter }
                    spacing: 5
                    MyImage {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 14
                        height: 14
                        name: "ic_edit.png"
                        color: Theme.accent
                        fit: "contain"
                    }
                    MyText {
                        text: "edit"
                        multilanguage: true
                        color: Theme.accent
                        fontsize: 14
                    }
                    TapHandler { onTapped: space.editProfiles() }
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                }
            }
            Item { width: 1; height: 12 }
            Row {
                anchors { left: parent.left; leftMargin: 15 }
                spacing: 15
                ProfileCard {
                    objectName: "userCard"
                    label: space.userName
                    pictureUrl: space.userImage
                    // No picture yet: the default avatar rather than a broken picture.
                    packagedPicture: space.userImage === "" ? "ic_not_login.png" : ""
                    selected: space.userProfileActive
                    onTapped: space.tapUserCard()
                }
                ProfileCard {
                    objectName: "kidsCard"
                    label: Translations.texts["kids"]
                    packagedPicture: "kids.png"
                    selected: space.kidsProfileActive
                    onTapped: space.tapKidsCard()
                }
            }
            Item { width: 1; height: 22 }

            MySpaceRow {
                objectName: "watchlistRow"
                visible: space.hasWatchlist
                width: body.width
                titleKey: "watchlist"
                pageScroller: scroller
                tileWidth: 125
                tileHeight: 180
                model: space.watchlist
                onViewAll: space.viewAllWatchlist()
                delegate: Item {
                    id: poster
                    required property int index
                    required property var thumbnail
                    required property var name
                    required property var isTitle
                    objectName: "watchlistTile_" + index
                    width: 125
                    height: 180
                    MyNetworkImage {
                        anchors.fill: parent
                        url: poster.thumbnail || ""
                    }
                    Rectangle {
                        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                        visible: poster.isTitle === 1
                        height: 34
                        color: "black"
                        gradient: Gradient {
                            GradientStop { position: 0; color: "transparent" }
                            GradientStop { position: 1; color: "#CC000000" }
                        }
                        MyText {
                            objectName: "tileName"
                            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 6 }
                            text: poster.name || ""
                            fontsize: 12
                            maxline: 1
                            overflow: Text.ElideRight
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: space.openWatchlistItem(poster.index)
                    }
                }
            }
            Item { width: 1; height: space.hasWatchlist ? 22 : 0 }

            MySpaceRow {
                objectName: "continueRow"
                visible: space.hasContinueWatching
                width: body.width
                titleKey: "continuewatching"
                pageScroller: scroller
                tileWidth: 195
                tileHeight: 120
                model: space.continueWatching
                onViewAll: space.viewAllContinueWatching()
                delegate: Item {
                    id: tile
                    required property int index
                    required property var landscape
                    required property var name
                    objectName: "continueTile_" + index
                    width: 195
                    height: 120
                    MyNetworkImage {
                        anchors.fill: parent
                        url: tile.landscape || ""
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: space.openContinueItem(tile.index)
                    }
                    Rectangle {
                        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                        height: parent.height / 2
                        color: "black"
                        gradient: Gradient {
                            GradientStop { position: 0; color: "transparent" }
                            GradientStop { position: 1; color: "#D9000000" }
                        }
                    }
                    Row {
                        id: strip
                        objectName: "playStrip"
                        anchors { left: parent.left; leftMargin: 8; right: parent.right; rightMargin: 8
                                  bottom: progress.top; bottomMargin: 6 }
                        spacing: 10
                        MyImage {
                            width: 20
                            height: 20
                            name: "play.png"
                            fit: "contain"
                        }
                        MyText {
                            objectName: "tileName"
                            anchors.verticalCenter: parent.verticalCenter
                            // Always named: the dark strip hides a title drawn in the picture,
                            // and the viewer must know what the play button resumes.
                            width: strip.width - 30
                            text: tile.name || ""
                            fontsize: 12
                            maxline: 1
                            overflow: Text.ElideRight
                            isShadowText: true
                        }
                        TapHandler { onTapped: space.playContinueItem(tile.index) }
                        HoverHandler { cursorShape: Qt.PointingHandCursor }
                    }
                    Rectangle {
                        id: progress
                        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                        height: 4
                        color: "#80A9AAAC"
                        Rectangle {
                            objectName: "progressFill"
                            width: space.revision >= 0 ? parent.width * space.progressAt(tile.index) : 0
                            height: parent.height
                            color: Theme.accent
                        }
                    }
                }
            }
            Item { width: 1; height: 22 }
        }
    }

    // A load that failed, over what the tab kept.
    LoadFailedBar {
        objectName: "mySpaceLoadFailed"
        visible: space.loadFailed && space.signedIn
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 24, 560)
        onRetry: space.retry()
    }
}
