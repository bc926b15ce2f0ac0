import QtQuick
import Velmora

// The banner block of the selected tab: the current banner's picture behind a carousel of its
// names that turns by itself every 10 seconds (HomeState's timer on the app clock), the watch or
// subscribe button with the watchlist toggle, and the page dots.
Item {
    id: banner
    objectName: "homeBanner"

    property HomeState home
    // The page's scroll view, moved by a plain wheel over the banner.
    property Flickable pageScroller: null
    readonly property var current: home.currentBanner
    readonly property int currentIndex: SectionDataProvider.currentBannerIndex

    height: Dimens.bannerHeight(Responsive.windowHeight)

    // The keyboard: Tab stops on the banner, the arrow keys turn the slides, Enter opens the one
    // shown.
    activeFocusOnTab: true
    Keys.onLeftPressed: banner.turn(LayoutMirroring.enabled)
    Keys.onRightPressed: banner.turn(!LayoutMirroring.enabled)
    Keys.onReturnPressed: banner.home.openBanner()
    Keys.onEnterPressed: banner.home.openBanner()
    onActiveFocusChanged: if (activeFocus && pageScroller) pageScroller.reveal(banner)

    // One slide on in the reading order (or back).
    function turn(forward) {
        if (carousel.count < 2) return
        if (forward) carousel.currentIndex = (carousel.currentIndex + 1) % carousel.count
        else carousel.currentIndex = (carousel.currentIndex - 1 + carousel.count) % carousel.count
    }

    // Background: the current banner's picture, darkened from the top and towards the bottom.
    // It changes only when a slide turns, while the names slide over it for 800 ms and the page
    // scrolls it: drawn once into a layer, each frame copies one picture instead of blending two
    // half-banner gradients over the picture again. The layer is a whole number of pixels high,
    // so that it is copied pixel for pixel; what it holds keeps the banner's own height.
    Item {
        objectName: "bannerBackground"
        width: parent.width
        height: Math.ceil(banner.height)
        layer.enabled: true
        MyNetworkImage {
            objectName: "bannerPicture"
            width: parent.width
            height: banner.height - 15
            url: banner.current.thumbnail || ""
        }
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: banner.height / 2
            color: "black"
            gradient: Gradient {
                GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, 0.9) }
                GradientStop { position: 0.35; color: Qt.rgba(0, 0, 0, 0.5) }
                GradientStop { position: 0.7; color: Qt.rgba(0, 0, 0, 0.1) }
                GradientStop { position: 1.0; color: "transparent" }
            }
        }
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            y: banner.height / 2
            height: banner.height / 2
            color: "black"
            gradient: Gradient {
                GradientStop { position: 0.0; color: "transparent" }
                GradientStop { position: 0.15; color: Qt.rgba(0, 0, 0, 0.1) }
                GradientStop { position: 0.3; color: Qt.rgba(0, 0, 0, 0.3) }
                GradientStop { position: 0.45; color: Qt.rgba(0, 0, 0, 0.5) }
                GradientStop { position: 0.6; color: Qt.rgba(0, 0, 0, 0.7) }
                GradientStop { position: 0.8; color: Qt.rgba(0, 0, 0, 0.9) }
                GradientStop { position: 1.0; color: "black" }
            }
        }
    }

    ListView {
        id: carousel
        objectName: "bannerCarousel"
        anchors.fill: parent
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        highlightMoveDuration: 800
        highlightMoveVelocity: -1
        boundsBehavior: Flickable.StopAtBounds
        interactive: count > 1
        clip: true
        model: SectionDataProvider.sectionBannerList
        onCurrentIndexChanged: if (currentIndex >= 0) banner.home.bannerPageChanged(currentIndex)
        // The held index drives the picture; the names follow it whenever the carousel is made or
        // refilled (a page made afresh over held banners), not only when the holder notifies.
        onCountChanged: banner.followHeldIndex()
        Component.onCompleted: banner.followHeldIndex()

        delegate: Item {
            id: bannerPage
            required property int index
            required property var record
            width: carousel.width
            height: carousel.height

            // Outside the texts a tap is a tap on the picture behind.
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: banner.home.openBanner()
            }

            Column {
                id: texts
                objectName: "bannerTexts"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.leftMargin: 20
                anchors.rightMargin: 20
                anchors.bottomMargin: 50 + 40 + 34
                spacing: 6

                MyText {
                    objectName: "bannerName"
                    width: parent.width
                    text: banner.home.bannerTitle(bannerPage.record.name || "")
                    fontsize: 26
                    fontweight: Font.Bold
                    textalign: Text.AlignHCenter
                    maxline: 2
                    overflow: Text.ElideRight
                    isShadowText: true
                }
                MyText {
                    objectName: "bannerLanguages"
                    width: parent.width
                    text: banner.home.languageLine(bannerPage.record.totalLanguage)
                    fontsize: 14
                    textalign: Text.AlignHCenter
                    maxline: 1
                    isShadowText: true
                }
                MyText {
                    objectName: "bannerCategories"
                    width: parent.width
                    text: banner.home.categoryLine(bannerPage.record.categoryName || "")
                    color: Theme.greyText
                    fontsize: 13
                    textalign: Text.AlignHCenter
                    maxline: 2
                    overflow: Text.ElideRight
                    isShadowText: true
                }
            }
            MouseArea {
                anchors.fill: texts
                cursorShape: Qt.PointingHandCursor
                onClicked: banner.home.openBannerPage(bannerPage.index)
            }
        }
    }

    // A plain wheel scrolls the page; Shift+wheel or a sideways wheel turns the slides, one per
    // notch (a touchpad's small steps add up to one).
    MouseArea {
        objectName: "bannerWheel"
        anchors.fill: carousel
        acceptedButtons: Qt.NoButton
        property real pending: 0
        onWheel: wheel => {
            const sideways = (wheel.modifiers & Qt.ShiftModifier) || wheel.angleDelta.x !== 0
            if (!sideways) {
                if (banner.pageScroller) banner.pageScroller.scrollBy(-wheel.angleDelta.y)
                return
            }
            pending += wheel.angleDelta.x !== 0 ? wheel.angleDelta.x : wheel.angleDelta.y
            if (Math.abs(pending) < 120) return
            if (pending < 0) carousel.incrementCurrentIndex()
            else carousel.decrementCurrentIndex()
            pending = 0
        }
    }

    function followHeldIndex() {
        const wanted = SectionDataProvider.currentBannerIndex
        if (wanted >= 0 && wanted < carousel.count) {
            if (carousel.currentIndex !== wanted) carousel.currentIndex = wanted
        } else if (carousel.currentIndex >= 0) {
            // A held index past the banners now held: the holder follows the carousel.
            banner.home.bannerPageChanged(carousel.currentIndex)
        }
    }
    Connections {
        target: SectionDataProvider
        function onChanged() { banner.followHeldIndex() }
    }

    HoverHandler {
        id: hover
    }
    // Someone can see the slides turn: the banner is not scrolled out of the page's view, no
    // page covers the home (the navigator hides covered pages, so `visible` falls), and the
    // window is neither minimised nor hidden. A turn nobody sees redraws the window for nothing.
    readonly property bool inView: !pageScroller
                                   || (y + height > pageScroller.contentY && y < pageScroller.contentY + pageScroller.height)
    readonly property bool seen: visible && inView && Window.visibility !== Window.Minimized
                                 && Window.visibility !== Window.Hidden
    Binding {
        target: banner.home
        property: "carouselHeld"
        value: hover.hovered || carousel.dragging || carousel.flicking || !banner.seen
    }

    // Arrows at the sides while the pointer is over the banner, as the rows have. Each points
    // where it moves the slides on screen, whichever way the text reads.
    component SideArrow: MouseArea {
        id: arrow
        property bool pointsLeft: true
        LayoutMirroring.enabled: false
        width: 56
        height: 56
        anchors.verticalCenter: parent.verticalCenter
        cursorShape: Qt.PointingHandCursor
        hoverEnabled: true
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Qt.rgba(0, 0, 0, arrow.containsMouse ? 0.7 : 0.45)
            border.color: Qt.rgba(1, 1, 1, 0.4)
        }
        MyImage {
            anchors.centerIn: parent
            width: 30
            height: 30
            name: arrow.pointsLeft ? "ic_left.png" : "ic_right2.png"
            color: "white"
            fit: "contain"
        }
    }
    Item {
        anchors.fill: parent
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        SideArrow {
            objectName: "bannerLeftArrow"
            anchors.left: parent.left
            anchors.leftMargin: 16
            pointsLeft: true
            visible: hover.hovered && carousel.count > 1
            // Right to left the next slide lies to the left.
            onClicked: banner.turn(Translations.rightToLeft)
        }
        SideArrow {
            objectName: "bannerRightArrow"
            anchors.right: parent.right
            anchors.rightMargin: 16
            pointsLeft: false
            visible: hover.hovered && carousel.count > 1
            onClicked: banner.turn(!Translations.rightToLeft)
        }
    }

    FocusMark {
        objectName: "bannerFocusRing"
        control: banner
        outset: 0
        anchors.bottomMargin: 15
    }

    // Buttons and dots, at the bottom edge.
    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 15
        spacing: 12

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            height: 40
            spacing: 10

            Rectangle {
                id: mainButton
                objectName: banner.home.bannerSubscribe ? "bannerSubscribe" : "bannerWatchNow"
                height: 40
                width: mainRow.implicitWidth + 36
                radius: 5
                color: banner.home.bannerSubscribe ? Theme.accent : Theme.white
                Row {
                    id: mainRow
                    anchors.centerIn: parent
                    spacing: 8
                    MyImage {
                        width: 18
                        height: 18
                        anchors.verticalCenter: parent.verticalCenter
                        name: banner.home.bannerSubscribe ? "ic_subscribe.png" : "ic_play.png"
                        color: "black"
                        fit: "contain"
                    }
                    MyText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: banner.home.bannerSubscribe ? "subscribe" : "watch_now"
                        multilanguage: true
                        color: "black"
                        fontsize: 15
                        fontweight: Font.DemiBold
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: banner.home.bannerMainAction()
                }
            }

            Rectangle {
                objectName: "bannerWatchlist"
                width: 40
                height: 40
                radius: 5
                color: Qt.rgba(1, 1, 1, 0.15)
                border.color: Qt.rgba(1, 1, 1, 0.6)
                MyImage {
                    objectName: banner.current.isBookmark === 1 ? "watchlistTick" : "watchlistPlus"
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    name: banner.current.isBookmark === 1 ? "ic_tick.png" : "ic_plus.png"
                    color: "white"
                    fit: "contain"
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: banner.home.toggleBookmark()
                }
            }
        }

        // At most five dots at once; the window follows the current one. Each dot is placed
        // after the one before it by a binding rather than by a Row: a Row moves its children at
        // the next polish, so while a dot grew the window drew frames of its own between the
        // slide's.
        Item {
            id: dots
            objectName: "bannerDots"
            anchors.horizontalCenter: parent.horizontalCenter
            readonly property int count: banner.home.bannerCount
            readonly property int first: Math.max(0, Math.min(banner.currentIndex - 2, count - 5))
            readonly property int shown: Math.max(0, Math.min(5, count - first))
            // The current dot is 3 wider than the others.
            width: shown > 0 ? shown * 7 + (shown - 1) * 6 + 3 : 0
            height: 10
            Repeater {
                id: dotRepeater
                model: dots.count
                Rectangle {
                    id: dot
                    required property int index
                    readonly property bool current: index === banner.currentIndex
                    readonly property Item before: index > dots.first ? dotRepeater.itemAt(index - 1) : null
                    objectName: "bannerDot_" + index
                    visible: index >= dots.first && index < dots.first + 5
                    // From the row's start edge, which right to left is its right.
                    readonly property real along: dot.before ? dot.before.along + dot.before.width + 6 : 0
                    x: LayoutMirroring.enabled ? dots.width - along - width : along
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    width: current ? 10 : 7
                    height: width
                    radius: width / 2
                    color: current ? Theme.accent : dotArea.containsMouse ? Theme.white : Theme.grey
                    Behavior on width { NumberAnimation { duration: 300 } }
                    // A dot is small: its click area is larger than its drawing.
                    MouseArea {
                        id: dotArea
                        anchors.centerIn: parent
                        width: 13
                        height: 20
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: carousel.currentIndex = dot.index
                    }
                }
            }
        }
    }
}
