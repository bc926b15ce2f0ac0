import QtQuick
import Velmora

// The video detail page. Its route gives the title's ids.
FocusScope {
    id: page
    objectName: "contentVideoDetails"

    required property int videoId
    required property int subVideoType
    required property int videoType
    required property int typeId

    focus: true

    ContentVideoDetailsState {
        id: detailState
        objectName: "detailState"
        videoId: page.videoId
        subVideoType: page.subVideoType
        videoType: page.videoType
        typeId: page.typeId
    }

    DetailPageFrame {
        objectName: "detailFrame"
        anchors.fill: parent
        focus: true
        pageState: detailState
        contentType: "video"
    }

    Component.onCompleted: FirstFrame.after(page, () => detailState.start())
}
