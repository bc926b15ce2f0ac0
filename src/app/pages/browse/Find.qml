import QtQuick
import QtQuick.Controls.Basic
import Velmora

// The search screen: a search box with voice input over a grid of posters in groups of large
// and small tiles.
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

    // The placement of one group of twelve hits, in cells of a six-column grid 4 apart.
    readonly property var groupTiles: ShimmerUtils.findTiles(12)
    readonly property real gridWidth: Math.max(0, width - 16)
    readonly property real unit: (gridWidth + 4) / 6
    readonly property int hitCount: FindProvider.searchDataList.count

    Loader {
        objectName: "findShimmer"
        anchors.left: parent.left
        anchors.right: parent.right
        active: findState.listView === "shimmer"
        sourceComponent: FindShimmer {}
    }

    NoData {
        objectName: "findNoData"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 105
        anchors.bottom: parent.bottom
        visible: findState.listView === "empty"
        titleKey: "no_search_title"
        subtitleKey: "no_search_desc"
    }

    Flickable {
        id: results
        objectName: "findResults"
        anchors.fill: parent
        anchors.topMargin: 105
        visible: findState.listView === "grid"
        contentWidth: width
        contentHeight: hits.height + (findState.loadMore ? 80 : 0) + 8
        boundsBehavior: Flickable.DragOverBounds

        onContentYChanged: if (atYEnd && (moving || flicking || dragging)) findState.endReached()
        onMovementEnded: if (atYEnd) findState.endReached()
        // The wheel scrolls the results from anywhere over them (a handler on the Flickable
        // itself would keep every turn from it); a turn down at the end asks for more.
        MouseArea {
            objectName: "findWheel"
            z: -1
            width: results.width
            height: Math.max(results.contentHeight, results.height)
            acceptedButtons: Qt.NoButton
            onWheel: wheel => {
                const maxY = Math.max(0, results.contentHeight - results.height)
                results.contentY = Math.max(0, Math.min(maxY, results.contentY - wheel.angleDelta.y))
                if (wheel.angleDelta.y < 0 && results.contentY >= maxY - 1) findState.endReached()
            }
        }

        NumberAnimation {
            id: scrollUp
            target: results
            property: "contentY"
            to: 0
            duration: 100
            easing.type: Easing.Linear
        }

        Item {
            id: hits
            x: 8
            width: page.gridWidth
            height: {
                const groups = Math.ceil(page.hitCount / 12)
                if (groups === 0) return 0
                const last = (page.hitCount - 1) % 12
                let rows = 0
                for (let i = 0; i <= last; ++i)
                    rows = Math.max(rows, page.groupTiles[i].row + page.groupTiles[i].rows)
                return ((groups - 1) * 18 + rows) * page.unit - 4
            }

            Repeater {
                model: FindProvider.searchDataList
                delegate: Item {
                    id: tile
                    objectName: "findTile"
                    required property int index
                    required property var thumbnail
                    required property var isPremium
                    required property var isRent
                    required property var price
                    // A tile on its way out has index -1 and keeps its last place.
                    readonly property var place: page.groupTiles[Math.max(0, index) % 12]
                    readonly property bool large: place.columns === 4

                    x: place.column * page.unit
                    y: (Math.floor(index / 12) * 18 + place.row) * page.unit
                    width: place.columns * page.unit - 4
                    height: place.rows * page.unit - 4

                    RoundPicture {
                        anchors.fill: parent
                        radius: 6
                        url: tile.thumbnail || ""
                    }
                    RentPremiumTag {
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.topMargin: 8
                        isPremium: tile.isPremium || 0
                        isRent: tile.isRent || 0
                        price: tile.price || 0
                        currencySymbol: findState.currencySymbol
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: findState.open(tile.index)
                    }
                }
            }
        }

        BusyIndicator {
            objectName: "findLoadMore"
            anchors.horizontalCenter: parent.horizontalCenter
            y: hits.height + 16
            width: 40
            height: 40
            visible: findState.loadMore
            running: visible
            palette.dark: Theme.accent
        }
    }

    PullToRefresh {
        anchors.top: parent.top
        anchors.topMargin: 105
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
            x: 20
            y: 8
            width: parent.width - 40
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
            x: 20
            anchors.top: box.bottom
            anchors.topMargin: 12
            width: parent.width - 40
            text: "people_search_for"
            multilanguage: true
            fontsize: 15
            maxline: 1
            overflow: Text.ElideRight
        }
    }
}
