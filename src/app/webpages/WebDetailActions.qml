import QtQuick
import Velmora

// The action row of the browser-layout detail pages, left to right: rent, trailer or start over,
// watchlist, like and share. It scrolls sideways when wider than the page.
StartStrip {
    id: root
    objectName: "webDetailActions"

    required property DetailPageState pageState

    height: row.height
    item: row

    Row {
        id: row
        spacing: 4

        DetailFeatureButton {
            objectName: "rentButton"
            visible: root.pageState.rentButton !== ""
            minWidth: 75
            active: true
            icon: root.pageState.rentButton === "purchased" ? "ic_purchased.png" : "ic_store.png"
            label: root.pageState.rentButton === "purchased" ? "purchased"
                 : root.pageState.rentButton === "parent" ? "needs_parent_profile"
                 : root.pageState.rentButton === "recording" ? "payment_recording" : root.pageState.webRentLabel
            labelIsKey: root.pageState.rentButton !== "rent"
            onTapped: root.pageState.tapRent()
        }
        DetailFeatureButton {
            objectName: root.pageState.startOverShown ? "startOverButton" : "trailerButton"
            minWidth: 75
            icon: root.pageState.startOverShown ? "ic_restart.png" : "ic_borderplay.png"
            label: root.pageState.startOverShown ? "startover" : "trailer"
            onTapped: root.pageState.tapTrailerOrStartOver()
        }
        DetailFeatureButton {
            objectName: "watchlistButton"
            minWidth: 75
            icon: root.pageState.bookmarked ? "watchlist_remove.png" : "ic_plus.png"
            label: "watchlist"
            onTapped: root.pageState.tapWatchlist()
        }
        DetailFeatureButton {
            objectName: "likeButton"
            visible: root.pageState.likeShown
            minWidth: 75
            icon: root.pageState.liked ? "ic_heartfill.png" : "ic_heart.png"
            label: root.pageState.liked ? "rated" : "rate"
            onTapped: root.pageState.tapLike()
        }
        DetailFeatureButton {
            objectName: "shareButton"
            minWidth: 75
            icon: "ic_share.png"
            label: "share"
            onTapped: root.pageState.tapShare()
        }
    }
}
