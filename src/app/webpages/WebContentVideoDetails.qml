import QtQuick
import Velmora

// The browser layout of a video title, opened by its address.
WebComman {
    id: page

    required property int videoId
    required property int subVideoType
    required property int videoType
    required property int typeId
    // The page's key in the address table (its ids joined).
    property string pageKey

    pageType: "details"
    reqData: "deeplink"

    WebContentVideoDetailsState {
        id: detailState
        objectName: "detailState"
        videoId: page.videoId
        subVideoType: page.subVideoType
        videoType: page.videoType
        typeId: page.typeId
    }

    WebDetailBody {
        width: page.width
        pageState: detailState
        isShow: false
        pageFlickable: page.scroller
    }

    Component.onCompleted: FirstFrame.after(page, () => detailState.start())
}
