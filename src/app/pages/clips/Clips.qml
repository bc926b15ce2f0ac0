import QtQuick
import Velmora

// The short-clips feed: one clip fills the page and plays; a swipe, the wheel or the arrow keys
// move to the next or previous one. As the clips tab it has no app bar; pushed over another page
// a back button and the clip's title float over the top.
FocusScope {
    id: clipsPage
    objectName: "clipsPage"

    property int clipId: 0
    property string fromPage: ""

    ClipsState {
        id: clipsFeed
        page: clipsPage
        clipId: clipsPage.clipId
        fromPage: clipsPage.fromPage
        Component.onCompleted: start()
    }
    // The keys move the pager also where the page is a tab of the main frame.
    Component.onCompleted: pager.forceActiveFocus()

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    ShortFeedPager {
        id: pager
        objectName: "clipsPager"
        anchors.fill: parent
        feed: clipsFeed
        focus: true
        visible: !clipsFeed.showPlaceholder
        model: clipsFeed.clips
        delegate: ShortsPlayer {
            width: pager.width
            height: pager.height
            feed: clipsFeed
            tabMode: clipsFeed.tabMode
        }
    }

    ClipsShimmer {
        objectName: "clipsPlaceholder"
        anchors.fill: parent
        visible: clipsFeed.showPlaceholder
        hideBack: clipsFeed.tabMode
    }

    Item {
        id: appBar
        objectName: "clipsAppBar"
        visible: !clipsFeed.tabMode
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 56

        Item {
            id: back
            objectName: "clipsBack"
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            MyImage {
                anchors.centerIn: parent
                width: 22
                height: 22
                name: "back.png"
                mirrored: LayoutMirroring.enabled
                color: "white"
                fit: "contain"
            }
            TapHandler { onTapped: if (Navigator.canPop()) Navigator.popRouteOf(clipsPage) }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
        }
        MyText {
            objectName: "clipsTitle"
            anchors.left: back.right
            anchors.leftMargin: 10
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: clipsFeed.title
            fontsize: 16
            fontweight: Font.DemiBold
            maxline: 1
            overflow: Text.ElideRight
            isShadowText: true
        }
    }
}
