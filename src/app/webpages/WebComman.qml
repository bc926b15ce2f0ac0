import QtQuick
import QtQuick.Controls.Basic
import Velmora

// The frame of the browser-layout pages: a black page whose scroll area holds the page body and
// the footer, under a 75-pixel app bar (menu, logo or back, search, user) and with a floating
// scroll button. The framed page puts its body inside and leaves the top 75 pixels free.
Rectangle {
    id: shell
    objectName: "webComman"

    property string pageType: ""
    property string prevPage: ""
    property var reqData: ""
    // The framed page's list state when that list also pages itself: the frame's end-of-scroll
    // load then shares its one page in flight.
    property QtObject pager: null
    default property alias content: body.data
    readonly property alias scroller: scroller

    color: Theme.black

    WebCommanState {
        id: pageState
        pageType: shell.pageType
        prevPage: shell.prevPage
        reqData: shell.reqData
        pager: shell.pager
        onPageLoaded: scroller.returnToBounds()
    }

    Component.onCompleted: {
        FirstFrame.after(shell, () => pageState.refresh())
        placeCheck.restart()
    }

    WebArrowKeyScroll {
        anchors.fill: parent
        controller: scroller

        Flickable {
            id: scroller
            objectName: "webScroll"
            anchors.fill: parent
            contentWidth: width
            contentHeight: column.height
            boundsBehavior: Flickable.StopAtBounds
            flickableDirection: Flickable.VerticalFlick
            focus: true
            ScrollBar.vertical: ScrollBar {}

            readonly property bool atEnd: contentHeight > 0 && contentY >= contentHeight - height - 1
            readonly property bool atStart: contentY <= 0

            Keys.onDownPressed: {
                contentY = Math.min(contentY + 60, Math.max(0, contentHeight - height))
                endWatch.viewerMoved()
            }
            Keys.onUpPressed: contentY = Math.max(0, contentY - 60)

            Column {
                id: column
                width: scroller.width

                // A short page still has its footer at the bottom of the window.
                Item {
                    id: body
                    objectName: "webBody"
                    width: parent.width
                    height: Math.max(childrenRect.height, scroller.height - footer.height)
                }

                Loader {
                    id: footer
                    width: parent.width
                    active: pageState.showFooter
                    sourceComponent: WebFooter {
                        width: column.width
                        newPage: shell.pageType
                        oldPage: shell.prevPage
                        onTypeSelected: shell.scrollUp()
                    }
                }
            }

            NumberAnimation on contentY {
                id: scrollAnimation
                running: false
                duration: 1000
                easing.type: Easing.Bezier
                easing.bezierCurve: [0.4, 0.0, 0.2, 1.0, 1.0, 1.0]
            }
        }
    }

    // The framed list's next page while its end is in sight, whatever brought it there: the
    // viewer's scroll, a page coming in that leaves the window unfilled, a larger window.
    ListEndWatch {
        id: endWatch
        flickable: scroller
        listEnd: body.childrenRect.y + body.childrenRect.height
        active: !scrollAnimation.running
        loading: shell.pager !== null && shell.pager.loadMore === true
        onEndInSight: pageState.endReached()
    }

    function scrollUp() {
        scrollAnimation.stop()
        scrollAnimation.to = 0
        scrollAnimation.start()
    }
    function scrollDown() {
        scrollAnimation.stop()
        scrollAnimation.to = Math.max(0, scroller.contentHeight - scroller.height)
        scrollAnimation.start()
    }

    // The app bar, over the top of the scroll area.
    Rectangle {
        id: appBar
        objectName: "webAppBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 75
        color: Theme.black
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#FF000000" }
            GradientStop { position: 0.5; color: "#66000000" }
            GradientStop { position: 1.0; color: "#00000000" }
        }

        Row {
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 14

            // The content-type menu and the way back.
            WebNavControls {
                anchors.verticalCenter: parent.verticalCenter
                navState: pageState
            }

            InteractiveIcon {
                objectName: "webLogo"
                visible: pageState.showLogo
                anchors.verticalCenter: parent.verticalCenter
                width: 70
                height: 70
                onClicked: pageState.logoTapped()
                MyImage { anchors.fill: parent; name: "appicon.png"; fit: "contain" }
            }
        }

        Row {
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12

            InteractiveIcon {
                objectName: "webSearch"
                visible: pageState.showSearch
                anchors.verticalCenter: parent.verticalCenter
                width: 50
                height: 50
                onClicked: pageState.searchTapped()
                MyImage {
                    anchors.centerIn: parent
                    width: 26
                    height: 26
                    name: "ic_find.png"
                    color: Theme.white
                    fit: "contain"
                }
            }

            InteractiveIcon {
                id: user
                objectName: "webUser"
                anchors.verticalCenter: parent.verticalCenter
                width: pageState.signedIn ? 40 : Math.max(100, loginText.implicitWidth + 32)
                height: pageState.signedIn ? 40 : 45
                onClicked: pageState.userTapped()

                Rectangle {
                    objectName: "webLogin"
                    visible: !pageState.signedIn
                    anchors.fill: parent
                    radius: 6
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0.0; color: Theme.accent }
                        GradientStop { position: 1.0; color: Theme.accentDark }
                    }
                    MyText {
                        id: loginText
                        anchors.centerIn: parent
                        text: "login"
                        multilanguage: true
                        color: user.hovered ? Theme.pinkRed : Theme.white
                        fontweight: Font.DemiBold
                        fontsize: 15
                    }
                }

                Item {
                    objectName: "webAvatar"
                    visible: pageState.signedIn
                    anchors.fill: parent
                    layer.enabled: visible
                    layer.effect: RoundedMask { radius: 20 }
                    MyImage {
                        anchors.fill: parent
                        visible: pageState.kidsProfile
                        name: "kids.png"
                        fit: "cover"
                    }
                    MyUserNetworkImage {
                        anchors.fill: parent
                        visible: !pageState.kidsProfile
                        url: pageState.profileImage
                    }
                }
                Rectangle {
                    visible: pageState.signedIn && user.hovered
                    anchors.fill: parent
                    radius: width / 2
                    color: "transparent"
                    border.color: Theme.accent
                    border.width: 2
                }
            }
        }
    }

    // The scroll button floats over the page's lower right corner, but never over a control: when
    // the page brings one under it, it rises to the nearest free place above (or steps away when
    // there is none) and comes back once the control has gone by.
    Timer {
        id: placeCheck
        interval: 80
        onTriggered: scrollButton.findPlace()
    }
    // Controls that show while the pointer is over them (a row's arrows) come and go without a
    // scroll: the place is checked again as the pointer moves, a few times a second at most.
    HoverHandler {
        objectName: "webPointer"
        onPointChanged: if (!placeCheck.running) placeCheck.start()
    }
    Connections {
        target: scroller
        function onContentYChanged() { placeCheck.restart() }
        function onContentHeightChanged() { placeCheck.restart() }
        function onHeightChanged() { placeCheck.restart() }
        function onWidthChanged() { placeCheck.restart() }
    }
    AbstractButton {
        id: scrollButton
        objectName: "webScrollButton"
        // How far above its corner place the button stands (0: in the corner).
        property real lift: 0
        property bool clear: true
        readonly property real cornerY: shell.height - 20 - height
        // A page that fits its window has nowhere to scroll to.
        visible: pageState.showFooter && clear && scroller.contentHeight > scroller.height + 1
        anchors.right: parent.right
        anchors.rightMargin: 20
        y: cornerY - lift
        width: 44
        height: 44
        Behavior on y { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }

        // Whether the button's square at `top` would hide part of something the viewer can press:
        // a tenth of a button or an arrow is already in the way, while a poster, many times the
        // button's size, stays easy to reach with a corner clipped.
        function controlUnder(top) {
            // Points a small control's width apart, so that none slips between them.
            const points = 5
            const step = (width - 2) / (points - 1)
            for (let i = 0; i < points; ++i) {
                for (let j = 0; j < points; ++j) {
                    let item = scroller.contentItem
                    let at = item.mapFromItem(shell, x + 1 + i * step, top + 1 + j * step)
                    for (let child = item.childAt(at.x, at.y); child; child = item.childAt(at.x, at.y)) {
                        at = child.mapFromItem(item, at.x, at.y)
                        item = child
                        if (item.enabled && typeof item.clicked === "function" && hides(item, top)) return true
                    }
                }
            }
            return false
        }
        function hides(control, top) {
            const r = control.mapToItem(shell, 0, 0, control.width, control.height)
            const w = Math.min(r.x + r.width, x + width) - Math.max(r.x, x)
            const h = Math.min(r.y + r.height, top + height) - Math.max(r.y, top)
            return w > 0 && h > 0 && w * h >= 0.1 * r.width * r.height
        }
        function findPlace() {
            for (let up = 0; up <= 4; ++up) {
                const lift = up * (height + 12)
                if (cornerY - lift < 75) break
                if (!controlUnder(cornerY - lift)) {
                    scrollButton.lift = lift
                    clear = true
                    return
                }
            }
            clear = false
        }

        onClicked: {
            if (scroller.atStart) shell.scrollDown()
            else shell.scrollUp()
        }
        background: Rectangle { radius: width / 2; color: Theme.pinkRed }
        contentItem: Text {
            objectName: "webScrollIcon"
            text: scroller.atEnd ? "\u2191" : "\u2193"
            color: Theme.white
            font.pixelSize: 22
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
}
