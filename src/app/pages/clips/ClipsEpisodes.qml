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

    ClipsEpisodeShimmer {
        objectName: "episodesPlaceholder"
        anchors.fill: parent
        visible: episodeFeed.loading
    }
}
