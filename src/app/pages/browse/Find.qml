import QtQuick
import QtQuick.Controls.Basic
import Velmora

// The search screen: a search box with voice input over a grid of posters.
Rectangle {
    id: page
    objectName: "findPage"
    color: "black"

    property string fromPage: ""

    FindState {
        id: findState
        fromPage: page.fromPage
        Component.onCompleted: FirstFrame.after(page, () => findState.start())
        onScrollToTop: scrollUp.restart()
    }

    // Poster tiles fitted to the window, as in the home rows and the browse grids: as many a
    // row as fit at least `posterWidth` wide, the row's width shared among them, 16 in from the
    // sides. The placeholder draws the same grid.
    readonly property real side: 16
    readonly property real gridTop: 105
    readonly property real posterWidth: 140
    readonly property real posterRatio: 1.44

    Loader {
        objectName: "findShimmer"
        anchors.left: parent.left
        anchors.right: parent.right
        active: findState.listView === "shimmer"
        sourceComponent: FindShimmer {
            side: page.side
            gridTop: page.gridTop
            leastWidth: page.posterWidth
            ratio: page.posterRatio
            viewHeight: page.height
        }
    }

    NoData {
        objectName: "findNoData"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: page.gridTop
        anchors.bottom: parent.bottom
        visible: findState.listView === "empty"
        titleKey: "no_search_title"
        subtitleKey: "no_search_desc"
    }

    // A search that got no usable reply says so, never "no results".
    LoadFailed {
        objectName: "findLoadFailed"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: page.gridTop
        anchors.bottom: parent.bottom
        visible: findState.listView === "failed"
        titleKey: "service_unreachable"
        onRetry: findState.retry()
    }

    BrowseGrid {
        id: results
        objectName: "findResults"
        anchors.fill: parent
        anchors.topMargin: page.gridTop
        // Each cell holds its tile in its middle with half a gap on each side.
        anchors.leftMargin: page.side - spacing / 2
        anchors.rightMargin: page.side - spacing / 2
        visible: findState.listView === "grid"
        // Scrolled tiles end under the header's fade: never behind the heading or the box.
        clip: true
        model: FindProvider.searchDataList
        minWidth: page.posterWidth
        minPerRow: 2
        maxPerRow: 40
        spacing: 8
        tileHeight: Math.round(tileWidth * page.posterRatio)
        // The search field keeps the keyboard.
        focus: false
        pagingActive: !scrollUp.running
        loadingMore: findState.loadMore
        onEndReached: findState.endReached()

        delegate: Item {
            id: cell
            required property int index
            required property var thumbnail
            required property var isPremium
            required property var isRent
            required property var price
            width: results.cellWidth
            height: results.cellHeight

            Item {
                id: tile
                objectName: "findTile"
                readonly property int index: cell.index
                x: (cell.width - width) / 2
                width: results.tileWidth
                height: results.tileHeight

                RoundPicture {
                    anchors.fill: parent
                    radius: 6
                    url: cell.thumbnail || ""
                }
                RentPremiumTag {
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.topMargin: 8
                    isPremium: cell.isPremium || 0
                    isRent: cell.isRent || 0
                    price: cell.price || 0
                    currencySymbol: findState.currencySymbol
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: findState.open(cell.index)
                }
            }
        }

        footer: Item {
            width: results.width
            height: findState.loadMore ? 80 : 8
            BusyIndicator {
                objectName: "findLoadMore"
                anchors.centerIn: parent
                width: 40
                height: 40
                visible: findState.loadMore
                running: visible
                palette.dark: Theme.accent
            }
        }

        NumberAnimation {
            id: scrollUp
            target: results
            property: "contentY"
            to: results.originY
            duration: 100
            easing.type: Easing.Linear
        }
    }

    // The wheel scrolls the results by whole steps from anywhere over them; a turn down at the
    // end asks for more. Clicks pass through to the tiles.
    MouseArea {
        objectName: "findWheel"
        anchors.fill: results
        visible: results.visible
        acceptedButtons: Qt.NoButton
        onWheel: wheel => results.scrollBy(-wheel.angleDelta.y)
    }

    PullToRefresh {
        anchors.top: parent.top
        anchors.topMargin: page.gridTop
        flickable: results
        visible: results.visible
        refreshing: findState.refreshing
        onPulled: findState.refresh()
    }

    // The header: the search box and the heading, over the top of the results.
    Rectangle {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        height: 120
        color: "black"
        gradient: Gradient {
            GradientStop { position: 0.0; color: "black" }
            GradientStop { position: 1.0; color: "transparent" }
        }

        Rectangle {
            id: box
            objectName: "searchBox"
            // A readable column in a wide window.
            anchors.horizontalCenter: parent.horizontalCenter
            y: 8
            width: Math.min(parent.width - 40, 760)
            height: 55
            radius: 15
            color: "white"

            IconButton {
                id: leading
                objectName: "searchLeading"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: 42
                height: 42
                icon: findState.showBack ? "back.png" : "ic_find.png"
                iconColor: "black"
                mirrorIcon: findState.showBack && LayoutMirroring.enabled
                activeFocusOnTab: findState.showBack
                iconSize: 20
                onClicked: findState.back()
            }

            TextField {
                id: field
                objectName: "searchField"
                anchors.left: leading.right
                anchors.right: trailing.left
                anchors.verticalCenter: parent.verticalCenter
                text: findState.text
                placeholderText: Translations.texts["search_here"] || "search_here"
                placeholderTextColor: Theme.grey
                color: "black"
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: Font.DemiBold
                background: null
                selectByMouse: true
                focus: true
                onTextEdited: findState.textEdited(text)
                onAccepted: findState.submit()
                Component.onCompleted: forceActiveFocus()
            }

            Item {
                id: trailing
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 42
                height: 42

                // The glow while the recogniser listens: one pulse every two seconds.
                Rectangle {
                    objectName: "voiceGlow"
                    anchors.centerIn: parent
                    width: 34
                    height: 34
                    radius: 17
                    color: Theme.accent
                    visible: findState.isListening && field.text === ""
                    SequentialAnimation on scale {
                        running: findState.isListening
                        loops: Animation.Infinite
                        NumberAnimation { from: 0.8; to: 1.25; duration: 1000; easing.type: Easing.InOutQuad }
                        NumberAnimation { from: 1.25; to: 0.8; duration: 1000; easing.type: Easing.InOutQuad }
                    }
                    SequentialAnimation on opacity {
                        running: findState.isListening
                        loops: Animation.Infinite
                        NumberAnimation { from: 0.6; to: 0.25; duration: 1000 }
                        NumberAnimation { from: 0.25; to: 0.6; duration: 1000 }
                    }
                }
                IconButton {
                    objectName: field.text !== "" ? "searchClear" : "searchVoice"
                    anchors.fill: parent
                    icon: field.text !== "" ? "ic_close.png" : "ic_voice.png"
                    iconColor: "black"
                    onClicked: field.text !== "" ? findState.clearText() : findState.startVoice()
                }
            }
        }

        MyText {
            objectName: "searchHeading"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: page.side
            anchors.rightMargin: page.side
            anchors.top: box.bottom
            anchors.topMargin: 12
            // The titles listed before anything is typed are what people search for; a typed
            // text's hits are its results.
            text: findState.showsResults ? "search_results" : "people_search_for"
            multilanguage: true
            fontsize: 15
            maxline: 1
            overflow: Text.ElideRight
        }
    }

    // A further page that failed, over the hits kept.
    LoadFailedBar {
        objectName: "findReloadFailed"
        visible: findState.loadFailed && findState.listView === "grid"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 24, 560)
        onRetry: findState.retry()
    }
}
