import QtQuick
import Velmora

// The show detail page. Its route gives the title's ids.
FocusScope {
    id: page
    objectName: "contentShowDetails"

    required property int videoId
    required property int subVideoType
    required property int videoType
    required property int typeId

    focus: true

    ContentShowDetailsState {
        id: detailState
        objectName: "detailState"
        videoId: page.videoId
        subVideoType: page.subVideoType
        videoType: page.videoType
        typeId: page.typeId
    }

    DetailPageFrame {
        id: frame
        objectName: "detailFrame"
        anchors.fill: parent
        focus: true
        pageState: detailState
        contentType: "show"
    }

    DetailWatchButton {
        parent: frame.watchAreaSlot
        // Under the centred title, as wide as its label asks and never wider than the column.
        width: parent ? Math.min(parent.width, implicitWidth) : 0
        x: parent ? (parent.width - width) / 2 : 0
        pageState: detailState
        trailerOnly: detailState.channelOriginal
    }

    DetailRentTag {
        parent: frame.rentExpirySlot
        width: parent ? parent.width : 0
        pageState: detailState
    }

    DetailFeatureButtons {
        parent: frame.featureButtonsSlot
        width: parent ? parent.width : 0
        pageState: detailState
        isShow: true
    }

    Loader {
        objectName: "episodeListLoader"
        parent: frame.episodeListSlot
        width: parent ? parent.width : 0
        active: detailState.seasons.length > 0 && !detailState.channelOriginal
        sourceComponent: EpisodeBySeason {
            videoId: page.videoId
            typeId: page.typeId
            seasonPos: detailState.seasonPos
            seasonList: detailState.seasons
            onCommentsRequested: commentsFab.open()
            onSignInClosed: detailState.reloadAfterSignIn()
        }
    }

    CommentsFab {
        id: commentsFab
        parent: frame.commentsFabSlot
        videoId: page.videoId
        showCount: true
    }

    // The player's comments button leads here.
    Connections {
        target: detailState
        function onCommentsRequested() { commentsFab.open() }
    }

    Component.onCompleted: FirstFrame.after(page, () => detailState.start())
}
