import QtQuick
import Velmora

// One home section: its title row, then its items in the row of its layout. A section without
// items takes no room.
Column {
    id: row
    objectName: "sectionRow_" + index

    required property int index
    required property var record
    property HomeState home
    property Flickable pageScroller

    readonly property var items: record.data || []
    readonly property var tableGeo: home ? home.rowLayout(record.screenLayout || "", items.length)
                                         : ({kind: "plain", height: 0, tileWidth: 0, tileHeight: 0, spacing: 0,
                                             leading: 0, rows: 1, picture: ""})
    readonly property var geo: tableGeo.kind === "channel" ? Dimens.channelTiles(tableGeo, Responsive.windowWidth)
                                                            : tableGeo
    readonly property bool viewAll: record.viewAll === 1
    readonly property bool continueWatching: record.videoType === 8

    visible: items.length > 0

    // The tiles exist only while the row is within a window's height of what the page shows (or
    // holds the keyboard focus): a long home keeps the rows around the viewer, not every row it
    // ever showed, and a page of rows coming in makes only those the viewer is about to see.
    readonly property real reach: pageScroller ? pageScroller.height : 0
    readonly property bool near: !pageScroller
        || (y + height > pageScroller.contentY - reach
            && y < pageScroller.contentY + pageScroller.height + reach)
    property bool tileFocused: false
    // The page lets the rows that come near make their tiles one row a frame (see `admit`).
    readonly property bool wantsTiles: items.length > 0 && placed && near
    property bool admitted: false
    onWantsTilesChanged: {
        if (!wantsTiles) admitted = false
        else if (pageScroller) pageScroller.admit(row)
    }
    // A row is made before the page has laid it out, when it still stands at the top: it does
    // not count as near until it has its place.
    property bool placed: false
    Connections {
        target: row.placed || !row.pageScroller ? null : row.parent
        function onPositioningComplete() { row.placed = true }
    }
    // How far the viewer moved the tiles from the row's start, so a row made again shows them
    // where they were left.
    property real along: 0

    // The keyboard: Tab stops once a row, on the tile the viewer last stood on; Left and Right
    // move along the row as it lies on screen, Up and Down within a row of two lines and
    // otherwise to the row above or below. A key with nowhere to go scrolls the page.
    property int currentTile: 0
    readonly property int tabTile: Math.max(0, Math.min(currentTile, items.length - 1))

    // Gives the keyboard focus to the tile at `index`; false when there is none to take it.
    function focusTile(index) {
        const tiles = tilesLoader.item
        if (!tiles || index < 0 || index >= items.length) return false
        tiles.positionViewAtIndex(index, GridView.Contain)
        const tile = tiles.itemAtIndex(index)
        if (!tile) return false
        tile.forceActiveFocus(Qt.TabFocusReason)
        return true
    }
    // Along the row by `steps` columns (negative: towards its start).
    function moveAlong(from, steps) {
        const lines = Math.max(1, geo.rows)
        let to = from + steps * lines
        // The last column of a row of two lines may hold one tile only.
        if (steps > 0 && to >= items.length && Math.floor(from / lines) < Math.floor((items.length - 1) / lines))
            to = items.length - 1
        return focusTile(to)
    }
    function moveAcross(from, step) {
        const lines = Math.max(1, geo.rows)
        const line = from % lines + step
        if (line >= 0 && line < lines) return focusTile(from + step)
        // To the nearest row with tiles above or below, on the tile it last had.
        const siblings = row.parent ? row.parent.children : []
        const rowAt = wanted => {
            for (let i = 0; i < siblings.length; ++i) {
                const sibling = siblings[i]
                if (sibling !== row && sibling.index === wanted && typeof sibling.focusTile === "function")
                    return sibling
            }
            return null
        }
        for (let next = rowAt(row.index + step); next; next = rowAt(next.index + step)) {
            if (next.visible) return next.focusTile(next.tabTile)
        }
        return false
    }

    // Title row: flame / clip mark, the title, the view-all arrow; the short title under it.
    Item {
        objectName: "sectionTitle"
        width: row.width
        height: titleColumn.height

        Column {
            id: titleColumn
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            spacing: 2

            Row {
                width: parent.width
                spacing: 6
                MyImage {
                    width: 17
                    height: 17
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.record.videoType === 102
                    name: "ic_fire.png"
                    fit: "contain"
                }
                MyImage {
                    width: 17
                    height: 17
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.continueWatching
                    name: "ic_clips.png"
                    color: Theme.pinkRed
                    fit: "contain"
                }
                MyText {
                    objectName: "sectionTitleText"
                    width: Math.min(implicitWidth, parent.width - 60)
                    text: row.record.title || ""
                    fontsize: 16
                    fontweight: Font.DemiBold
                    maxline: 1
                    overflow: Text.ElideRight
                }
                MyImage {
                    objectName: "viewAllArrow"
                    width: 16
                    height: 16
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.viewAll
                    name: "ic_viewall.png"
                    fit: "contain"
                    // It points on along the row, whichever way the row reads.
                    mirrored: Translations.rightToLeft
                }
            }
            MyText {
                width: parent.width
                visible: (row.record.shortTitle || "") !== ""
                text: row.record.shortTitle || ""
                color: Theme.greyText
                fontsize: 12
                maxline: 1
                overflow: Text.ElideRight
            }
        }

        MouseArea {
            anchors.fill: parent
            enabled: row.viewAll
            cursorShape: row.viewAll ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: row.home.openViewAll(row.index)
        }
    }

    Item { width: 1; height: 12 }

    LeftRightScrollOnHover {
        id: hoverArrows
        objectName: "rowBox"
        width: row.width
        height: row.geo.height
        arrowHeight: row.geo.height
        itemWidth: row.geo.tileWidth
        itemGap: row.geo.spacing
        itemCount: Math.ceil(row.items.length / row.geo.rows)
        scrollController: tilesLoader.item
        // Tab goes from tile to tile, not to the row around them.
        activeFocusOnTab: false

        Loader {
            id: tilesLoader
            anchors.fill: parent
            active: row.items.length > 0 && (!row.pageScroller || row.placed && (row.tileFocused || row.wantsTiles && row.admitted))
            sourceComponent: tilesComponent
        }

        Component {
            id: tilesComponent
            GridView {
                id: tiles
                objectName: "rowTiles"
                anchors.fill: parent
                flow: GridView.FlowTopToBottom
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                cellWidth: row.geo.tileWidth + row.geo.spacing
                // The row's rows share its height: a cell of a tile and its gap would not fit
                // twice in a two-row channel row, which would then show one.
                cellHeight: row.geo.kind === "shorts" || row.geo.kind === "channel"
                            ? height / Math.max(1, row.geo.rows) : height
                // The leading room (a rank number's) is on the side the row starts from. Right to
                // left each tile sits at the left of its cell, the gap (where a rank number stands)
                // at its right: the start room counts that gap in.
                leftMargin: LayoutMirroring.enabled ? 14 : row.geo.leading
                rightMargin: LayoutMirroring.enabled ? row.geo.leading - row.geo.spacing : 14
                // Right to left the view would begin past the row's first tile: the row is put at
                // its start edge whenever it is laid out afresh.
                function toStart() {
                    if (LayoutMirroring.enabled && !moving)
                        contentX = startX()
                }
                function startX() {
                    return LayoutMirroring.enabled ? originX + contentWidth + rightMargin - width
                                                   : originX - leftMargin
                }
                onContentWidthChanged: toStart()
                onOriginXChanged: toStart()
                onWidthChanged: toStart()
                onCountChanged: toStart()
                property bool restored: false
                onContentXChanged: if (restored)
                    row.along = LayoutMirroring.enabled ? startX() - contentX : contentX - startX()
                Component.onCompleted: {
                    toStart()
                    if (row.along !== 0) {
                        forceLayout()
                        contentX = startX() + (LayoutMirroring.enabled ? -row.along : row.along)
                    }
                    restored = true
                }
                cacheBuffer: 200
                reuseItems: true
                // Tiles beyond the view are made in the background. When the tiles or the rows
                // go (the row far from sight, a type chosen, a reload after sign-in) while some
                // are still being made, letting go of the model first cancels them; otherwise each
                // fails against the row's destroyed context and the engine reports it. Where the
                // row stood stays as the viewer left it, not where the emptied view goes.
                Component.onDestruction: {
                    restored = false
                    model = null
                }
                // The row moves the focus itself (see moveAlong): the view's own keys would move a
                // current item that is not the focused tile.
                keyNavigationEnabled: false
                model: row.items
                delegate: HomeTile {
                    id: rowTile
                    home: row.home
                    section: row.index
                    geo: row.geo
                    continueWatching: row.continueWatching
                    activeFocusOnTab: rowTile.index === row.tabTile
                    Keys.onLeftPressed: event => event.accepted = row.moveAlong(rowTile.index, LayoutMirroring.enabled ? 1 : -1)
                    Keys.onRightPressed: event => event.accepted = row.moveAlong(rowTile.index, LayoutMirroring.enabled ? -1 : 1)
                    Keys.onUpPressed: event => event.accepted = row.moveAcross(rowTile.index, -1)
                    Keys.onDownPressed: event => event.accepted = row.moveAcross(rowTile.index, 1)
                    onActiveFocusChanged: {
                        row.tileFocused = activeFocus
                        if (activeFocus) {
                            row.currentTile = rowTile.index
                            tiles.positionViewAtIndex(rowTile.index, GridView.Contain)
                            if (row.pageScroller) row.pageScroller.reveal(rowTile)
                        }
                    }
                }
            }
        }

        // A vertical wheel over the row scrolls the page; Shift+wheel (or a sideways wheel)
        // scrolls the row.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            onWheel: wheel => {
                const sideways = (wheel.modifiers & Qt.ShiftModifier) || wheel.angleDelta.x !== 0
                const tiles = tilesLoader.item
                if (sideways) {
                    if (!tiles) return
                    // A sideways wheel moves the row the way it turns; Shift+wheel moves it on
                    // along its reading direction, so right to left it goes the other way.
                    const delta = wheel.angleDelta.x !== 0 ? wheel.angleDelta.x
                                : (Translations.rightToLeft ? -wheel.angleDelta.y : wheel.angleDelta.y)
                    const minX = tiles.originX - tiles.leftMargin
                    const maxX = Math.max(minX, tiles.originX + tiles.contentWidth + tiles.rightMargin - tiles.width)
                    tiles.contentX = Math.max(minX, Math.min(maxX, tiles.contentX - delta))
                } else if (row.pageScroller) {
                    row.pageScroller.scrollBy(-wheel.angleDelta.y)
                }
            }
        }
    }

    Item { width: 1; height: 25 }
}
