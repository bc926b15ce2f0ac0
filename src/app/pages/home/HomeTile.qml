import QtQuick
import Velmora

// One tile of a home row, drawn by the row's kind: a plain poster with its tags and title strip
// (or the continue-watching play control and progress), a ranked poster with its number, a short,
// or a genre, language or channel picture.
Item {
    id: tile
    objectName: "homeTile"

    required property int index
    required property var modelData
    property HomeState home
    property int section: 0
    property var geo
    property bool continueWatching: false

    readonly property string kind: geo.kind
    readonly property bool lookup: kind === "category" || kind === "language" || kind === "channel"
    readonly property bool showsTitle: modelData.isTitle !== 0

    width: geo.tileWidth
    height: geo.tileHeight

    // The keyboard reaches every tile with Tab; Enter or Space opens it as a click does.
    activeFocusOnTab: true
    function activate() {
        if (lookup) home.openLookup(section, index)
        else home.openItem(section, index)
    }
    Keys.onReturnPressed: activate()
    Keys.onEnterPressed: activate()
    Keys.onSpacePressed: activate()

    MyNetworkImage {
        id: picture
        objectName: "tilePicture"
        anchors.fill: parent
        url: tile.modelData[tile.geo.picture] || ""
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: tile.activate()
    }

    RentPremiumTag {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 8
        visible: tile.kind === "plain" || tile.kind === "ranked"
        isPremium: tile.modelData.isPremium || 0
        isRent: tile.modelData.isRent || 0
        price: tile.modelData.price || 0
        currencySymbol: tile.home ? tile.home.currencySymbol : ""
    }

    // Title strip of plain tiles and shorts.
    Item {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: tile.kind === "shorts" ? parent.height / 2 : 40
        visible: ((tile.kind === "plain" && !tile.continueWatching) && tile.showsTitle) || tile.kind === "shorts"

        Rectangle {
            anchors.fill: parent
            color: "black"
            gradient: Gradient {
                GradientStop { position: 0.0; color: "transparent" }
                GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.8) }
            }
        }
        MyText {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 8
            text: tile.modelData.name || ""
            fontsize: 13
            maxline: 1
            overflow: Text.ElideRight
            isShadowText: true
        }
    }

    // Continue watching: the play control and how far the viewer got. Made only for the tiles of
    // that row: the other tiles are made by the dozen while the page scrolls.
    Loader {
        anchors.fill: parent
        active: tile.kind === "plain" && tile.continueWatching
        sourceComponent: continueOverlay
    }
    Component {
        id: continueOverlay
        Item {
            objectName: "continueOverlay"

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: parent.height / 2
                color: "black"
                gradient: Gradient {
                    GradientStop { position: 0.0; color: "transparent" }
                    GradientStop { position: 0.3; color: Qt.rgba(0, 0, 0, 0.1) }
                    GradientStop { position: 0.5; color: Qt.rgba(0, 0, 0, 0.5) }
                    GradientStop { position: 0.8; color: Qt.rgba(0, 0, 0, 0.9) }
                    GradientStop { position: 1.0; color: "black" }
                }
            }
            Row {
                id: playControl
                objectName: "playControl"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: progress.top
                anchors.margins: 8
                spacing: 10
                MyImage {
                    width: 20
                    height: 20
                    name: "play.png"
                    fit: "contain"
                }
                MyText {
                    width: playControl.width - 30
                    anchors.verticalCenter: parent.verticalCenter
                    // Always named: the dark strip hides a title drawn in the picture, and the
                    // viewer must know what the play button resumes.
                    text: tile.modelData.name || ""
                    fontsize: 13
                    maxline: 1
                    overflow: Text.ElideRight
                    isShadowText: true
                }
            }
            MouseArea {
                anchors.fill: playControl
                anchors.margins: -8
                cursorShape: Qt.PointingHandCursor
                onClicked: tile.home.playItem(tile.section, tile.index)
            }
            Rectangle {
                id: progress
                objectName: "progressBar"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 4
                color: Qt.rgba(0.5, 0.5, 0.5, 0.5)
                Rectangle {
                    objectName: "progressFill"
                    height: parent.height
                    anchors.left: parent.left  // the start edge: right to left it fills from the right
                    width: parent.width * (tile.home && tile.continueWatching ? tile.home.progressOf(tile.section, tile.index) : 0)
                    color: Theme.accent
                }
            }
        }
    }

    // Rank numbers: outlined figures over the lower left part, the first copy dimmed.
    Repeater {
        model: tile.kind === "ranked" ? 2 : 0
        Text {
            required property int index
            readonly property bool portrait: tile.geo.tileHeight > tile.geo.tileWidth
            objectName: index === 1 ? "rankNumber" : ""
            text: String(tile.index + 1)
            font.pixelSize: portrait ? 60 : 40
            font.bold: true
            font.family: Theme.fontFamily
            color: "transparent"
            style: Text.Outline
            styleColor: Theme.accent
            opacity: index === 0 ? 0.7 : 1.0
            readonly property real startX: -(portrait ? (index === 0 ? 11 : 15) : (index === 0 ? 17 : 19)) - implicitWidth / 3
            // The number stands before its tile in the reading direction.
            x: LayoutMirroring.enabled ? tile.width - startX - implicitWidth : startX
            y: portrait ? tile.height - implicitHeight + 10 : (tile.height - implicitHeight) / 2
        }
    }

    FocusMark {
        objectName: "tileFocusRing"
        radius: 7
    }
}
