import QtQuick
import Velmora

// The more sheet of home: the content types as chips, then the popular languages, channels and
// genres that home loaded. A chip switches home to its type; a tile opens its list.
FocusScope {
    id: sheet
    objectName: "moreHomeDialog"

    implicitHeight: column.height + 40
    readonly property color panelColor: "#FF1F2229"

    MoreHomeDialogState { id: moreState }

    // A horizontal row of the sheet: a vertical wheel scrolls the panel, Shift+wheel the row.
    component SheetRow: LeftRightScrollOnHover {
        id: hover
        property alias view: tiles
        property alias model: tiles.model
        property alias delegate: tiles.delegate
        property real tileWidth: 102
        property real tileHeight: 102
        property real gap: 9
        property int rows: 1

        width: column.width
        arrowHeight: height
        itemWidth: tileWidth
        itemGap: gap
        itemCount: Math.ceil((tiles.count || 0) / rows)
        scrollController: tiles

        GridView {
            id: tiles
            anchors.fill: parent
            flow: GridView.FlowTopToBottom
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            cellWidth: hover.tileWidth + hover.gap
            cellHeight: hover.rows > 1 ? hover.height / hover.rows : hover.height
            leftMargin: 15
            rightMargin: 15 - hover.gap
            reuseItems: true
        }
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            onWheel: wheel => {
                const sideways = (wheel.modifiers & Qt.ShiftModifier) || wheel.angleDelta.x !== 0
                if (sideways) {
                    const delta = wheel.angleDelta.x !== 0 ? wheel.angleDelta.x : wheel.angleDelta.y
                    const minX = tiles.originX - tiles.leftMargin
                    const maxX = Math.max(minX, tiles.originX + tiles.contentWidth + tiles.rightMargin - tiles.width)
                    tiles.contentX = Math.max(minX, Math.min(maxX, tiles.contentX - delta))
                } else {
                    panel.scrollBy(-wheel.angleDelta.y)
                }
            }
        }
    }

    component Heading: Row {
        property alias key: label.text
        property bool fire: false
        x: 15
        width: column.width - 30
        spacing: 6
        MyImage {
            width: 17
            height: 17
            anchors.verticalCenter: parent.verticalCenter
            visible: parent.fire
            name: "ic_fire.png"
            fit: "contain"
        }
        MyText {
            id: label
            multilanguage: true
            fontsize: 15
            fontweight: Font.DemiBold
            maxline: 1
            overflow: Text.ElideRight
        }
    }

    component RoundTile: Item {
        id: round
        required property int index
        required property var modelData
        property string kind
        width: 102
        height: 102
        RoundPicture {
            anchors.fill: parent
            radius: 51
            backdrop: sheet.panelColor
            url: round.modelData.picture
            fit: "fill"
        }
        // The ring of the panel colour over the edge.
        Rectangle {
            anchors.fill: parent
            radius: 51
            color: "transparent"
            border.width: 2
            border.color: Qt.rgba(sheet.panelColor.r, sheet.panelColor.g, sheet.panelColor.b, 0.2)
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: moreState.openList(round.kind, round.index)
        }
    }

    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: -radius
        radius: 20
        color: sheet.panelColor
    }

    Flickable {
        id: panel
        objectName: "moreSheetPanel"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        function scrollBy(dy) {
            const maxY = Math.max(0, contentHeight - height)
            contentY = Math.max(0, Math.min(maxY, contentY + dy))
        }

        Column {
            id: column
            y: 20
            width: panel.width

            // Content types.
            Rectangle {
                objectName: "typeChips"
                x: 18
                width: column.width - 36
                height: 55
                radius: 38
                color: "black"
                visible: moreState.types.length > 0

                ListView {
                    id: chips
                    anchors.fill: parent
                    anchors.leftMargin: 10
                    anchors.rightMargin: 10
                    orientation: ListView.Horizontal
                    boundsBehavior: Flickable.DragAndOvershootBounds
                    clip: true
                    model: moreState.types
                    delegate: Row {
                        id: chip
                        required property int index
                        required property var modelData
                        height: chips.height
                        Rectangle {
                            width: 1.5
                            height: parent.height - 20
                            anchors.verticalCenter: parent.verticalCenter
                            visible: chip.index > 0
                            color: Qt.rgba(1, 1, 1, 0.4)
                        }
                        Item {
                            objectName: "typeChip"
                            width: chipLabel.implicitWidth + 24 + (chip.index > 0 ? 8 : 0)
                            height: parent.height
                            MyText {
                                id: chipLabel
                                anchors.centerIn: parent
                                text: chip.modelData.name
                                fontsize: 12
                                fontweight: Font.DemiBold
                                maxline: 1
                            }
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: moreState.chooseType(chip.index)
                            }
                        }
                    }
                }
            }
            Item { width: 1; height: 18 }

            // Languages.
            Heading {
                objectName: "languageHeading"
                key: "popular_language"
                visible: moreState.languages.length > 0
            }
            Item { width: 1; height: 10; visible: moreState.languages.length > 0 }
            SheetRow {
                objectName: "languageRow"
                height: 102
                visible: moreState.languages.length > 0
                model: moreState.languages
                delegate: RoundTile { kind: "language" }
            }
            Item { width: 1; height: 18; visible: moreState.languages.length > 0 }

            // Channels.
            Column {
                objectName: "channelBlock"
                width: column.width
                visible: moreState.channels.length > 0
                topPadding: 15
                bottomPadding: 18
                spacing: 10
                Heading { key: "popular_channel"; fire: true }
                SheetRow {
                    objectName: "channelRow"
                    rows: moreState.channelRows
                    height: rows > 1 ? 98 : 49
                    tileWidth: 84
                    gap: 7
                    model: moreState.channels
                    delegate: Item {
                        id: logo
                        required property int index
                        required property var modelData
                        width: 84
                        height: 45
                        RoundPicture {
                            anchors.fill: parent
                            radius: 3
                            backdrop: sheet.panelColor
                            url: logo.modelData.picture
                            fit: "fill"
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: moreState.openList("channel", logo.index)
                        }
                    }
                }
            }
            Item { width: 1; height: 18; visible: moreState.channels.length > 0 }

            // Genres.
            Heading {
                objectName: "genreHeading"
                key: "popular_genres"
                visible: moreState.genres.length > 0
            }
            Item { width: 1; height: 10; visible: moreState.genres.length > 0 }
            SheetRow {
                objectName: "genreRow"
                height: 102
                gap: 8
                visible: moreState.genres.length > 0
                model: moreState.genres
                delegate: RoundTile { kind: "genre" }
            }
        }
    }
}
