import QtQuick
import Velmora

// The episode feed of a short series: the episodes of the selected season one per page, the
// one in view playing in a loop.
FocusScope {
    id: episodesPage
    objectName: "clipsEpisodesPage"

    property int videoId: 0
    property int subVideoType: 0
    property int videoType: 0
    property int typeId: 0

    ClipsEpisodesState {
        id: episodeFeed
        page: episodesPage
        videoId: episodesPage.videoId
        subVideoType: episodesPage.subVideoType
        videoType: episodesPage.videoType
        typeId: episodesPage.typeId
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
        objectName: "episodesPager"
        anchors.fill: parent
        feed: episodeFeed
        focus: true
        visible: !episodeFeed.loading
        model: episodeFeed.episodes
        delegate: EpisodePlayer {
            width: pager.width
            height: pager.height
            feed: episodeFeed
            episodeCount: episodeFeed.count
        }
    }

    // Nothing to page through: said so, with the way back that the episode pages would carry.
    NoData {
        objectName: "episodesEmpty"
        anchors.fill: parent
        visible: episodeFeed.empty
        titleKey: "no_episodes_title"
        subtitleKey: "no_episodes_desc"
    }
    Item {
        objectName: "episodesEmptyBack"
        visible: episodeFeed.empty
        x: 8
        y: 8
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
        TapHandler { onTapped: Navigator.popRouteOf(episodesPage) }
        HoverHandler { cursorShape: Qt.PointingHandCursor }
    }

    ClipsEpisodeShimmer {
        objectName: "episodesPlaceholder"
        anchors.fill: parent
        visible: episodeFeed.loading
    }
}
