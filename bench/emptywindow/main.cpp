// The yardsticks the client is measured against, one program that links nothing but Qt Quick:
//   empty_quick_window W H            an empty window of the client's size; prints "ready" when
//                                     its first frame is swapped and ends (the start's yardstick)
//   empty_quick_window W H stay       the same, staying open (idle cost and memory)
//   empty_quick_window W H flick      a plain, tall Flickable of bands
//   empty_quick_window W H posters    a plain Flickable of rows of poster pictures decoded from
//                                     PNG files, all made and decoded before the scroll (the first
//                                     scrolling yardstick: what scrolling costs once nothing is new)
//   empty_quick_window W H rows API   the home's own rows, read from the backend root API a page at
//                                     a time as the end nears, in a plain ListView of rows that makes
//                                     rows as they come near; every picture read over HTTP and
//                                     decoded off the interface thread as it comes within reach (the
//                                     fair scrolling yardstick: the work the home itself must do)
//   empty_quick_window W H carousel   a banner-sized carousel of poster pictures that slides in
//                                     800 ms every 10 s, the idle yardstick
//   empty_quick_window W H player URL a bare MediaPlayer and VideoOutput: a click sets URL and
//                                     plays it, Escape stops, unsets and hides it (the play yardstick)
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QQmlContext>
#include <QQuickView>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
const char kFlickable[] = R"(import QtQuick
Flickable {
    contentHeight: bands.height
    Column {
        id: bands
        width: parent.width
        Repeater {
            model: 200
            Rectangle { width: bands.width; height: 250; color: index % 2 ? "#202020" : "#383838" }
        }
    }
}
)";

// Rows of posters as a home shows them: a title over a row of pictures, portrait and landscape
// rows in turn, the pictures decoded at their box's size off the GUI thread.
const char kPosters[] = R"(import QtQuick
Rectangle {
    color: "black"
    Flickable {
        anchors.fill: parent
        contentHeight: rows.height
        Column {
            id: rows
            width: parent.width
            spacing: 14
            Repeater {
                model: 24
                Column {
                    id: row
                    required property int index
                    readonly property bool portrait: index % 2 === 0
                    spacing: 6
                    Text { x: 20; text: "Row " + (row.index + 1); color: "white"; font.pixelSize: 18; font.bold: true }
                    Row {
                        x: 20
                        spacing: 10
                        Repeater {
                            model: row.portrait ? 9 : 5
                            Image {
                                required property int index
                                width: row.portrait ? 130 : 240
                                height: row.portrait ? 195 : 135
                                sourceSize: Qt.size(width, height)
                                fillMode: Image.PreserveAspectCrop
                                asynchronous: true
                                source: posterFolder + "/p" + ((row.index * 7 + index) % 24) + ".png"
                            }
                        }
                    }
                }
            }
        }
    }
}
)";

// The home's rows with nothing of the home's own: the section pages of the home tab read as the
// client reads them, each row a title over a horizontal grid of its pictures at the sizes the home
// gives its layouts. The banner's place at the top is a plain box of its height.
const char kRows[] = R"(import QtQuick
Rectangle {
    color: "black"
    // Tile width, tile height, row height, lines, gap and the picture key of each layout.
    function geometry(layout, count) {
        switch (layout) {
        case "big_landscape": return [305, 169, 169, 1, 5, "landscape"]
        case "index_landscape": return [195, 120, 120, 1, 30, "landscape"]
        case "portrait": return [125, 180, 180, 1, 5, "thumbnail"]
        case "big_portrait": return [165, 305, 305, 1, 5, "thumbnail"]
        case "index_portrait": return [125, 180, 180, 1, 25, "thumbnail"]
        case "square": return [150, 150, 150, 1, 5, "thumbnail"]
        case "shorts": return count > 3 ? [160, 240, 500, 2, 10, "thumbnail"] : [160, 240, 250, 1, 10, "thumbnail"]
        case "category": return [102, 102, 102, 1, 8, "image"]
        case "language": return [102, 102, 102, 1, 9, "image"]
        case "channel": return [84, 45, count > 3 ? 98 : 49, count > 12 ? 2 : 1, 7, "landscape_img"]
        default: return [195, 120, 120, 1, 5, "landscape"]
        }
    }
    ListModel { id: sections }
    property int page: 0
    property bool more: true
    property bool reading: false
    function readPage() {
        if (reading || !more) return
        reading = true
        const request = new XMLHttpRequest()
        request.onreadystatechange = () => {
            if (request.readyState !== XMLHttpRequest.DONE) return
            reading = false
            if (request.status !== 200) return
            const reply = JSON.parse(request.responseText)
            page = reply.current_page || page + 1
            more = reply.more_page === true
            for (const section of reply.result || []) {
                const items = section.data || []
                if (items.length === 0) continue
                const g = geometry(section.screen_layout || "", items.length)
                sections.append({title: section.title || "", tileWidth: g[0], tileHeight: g[1], rowHeight: g[2],
                                 lines: g[3], gap: g[4],
                                 pictures: items.map(item => ({url: item[g[5]] || ""}))})
            }
        }
        request.open("POST", backendRoot + "section_list")
        request.setRequestHeader("Content-Type", "application/json")
        request.send(JSON.stringify({user_id: "1", type_id: "0", is_home_screen: "1", device_id: "yardstick",
                                     is_kids_profile: 0, page_no: page + 1}))
    }
    Component.onCompleted: readPage()
    ListView {
        id: rows
        anchors.fill: parent
        cacheBuffer: height
        reuseItems: true
        model: sections
        header: Item { width: rows.width; height: rows.height * 0.62 + 15 }
        footer: Item { width: rows.width; height: 20 }
        onContentYChanged: if (contentY + 2 * height > contentHeight) readPage()
        onCountChanged: if (contentY + 2 * height > contentHeight) readPage()
        delegate: Column {
            id: row
            required property string title
            required property real tileWidth
            required property real tileHeight
            required property real rowHeight
            required property int lines
            required property real gap
            required property var pictures
            width: rows.width
            Text { x: 14; text: row.title; color: "white"; font.pixelSize: 16; font.bold: true }
            Item { width: 1; height: 12 }
            GridView {
                width: row.width
                height: row.rowHeight
                flow: GridView.FlowTopToBottom
                flickableDirection: Flickable.HorizontalFlick
                leftMargin: 14
                rightMargin: 14
                cellWidth: row.tileWidth + row.gap
                cellHeight: row.rowHeight / row.lines
                cacheBuffer: 200
                reuseItems: true
                interactive: false
                model: row.pictures
                delegate: Image {
                    required property string url
                    width: row.tileWidth
                    height: row.tileHeight
                    sourceSize: Qt.size(width, height)
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    source: url
                }
            }
            Item { width: 1; height: 25 }
        }
    }
    // The wheel scrolls the rows by its turns, as the home's page does.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        onWheel: wheel => rows.contentY = Math.max(rows.originY,
            Math.min(rows.originY + rows.contentHeight - rows.height, rows.contentY - wheel.angleDelta.y))
    }
}
)";

// A banner-sized carousel: a picture filling the width under a name, turned by a timer. As high
// as the home's banner (72 % of the window), so that both slide the same area of picture.
const char kCarousel[] = R"(import QtQuick
Rectangle {
    color: "black"
    ListView {
        id: carousel
        width: parent.width
        height: parent.height * 0.72
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        highlightMoveDuration: 800
        highlightMoveVelocity: -1
        clip: true
        model: 5
        delegate: Item {
            required property int index
            width: carousel.width
            height: carousel.height
            Image {
                anchors.fill: parent
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                source: posterFolder + "/p" + index + ".png"
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 60
                text: "Banner " + (index + 1)
                color: "white"
                font.pixelSize: 26
                font.bold: true
            }
        }
    }
    Timer {
        interval: 10000
        repeat: true
        running: true
        onTriggered: carousel.currentIndex = (carousel.currentIndex + 1) % carousel.count
    }
}
)";

const char kPlayer[] = R"(import QtQuick
import QtMultimedia
Rectangle {
    color: "black"
    focus: true
    MediaPlayer {
        id: player
        videoOutput: output
    }
    VideoOutput {
        id: output
        anchors.fill: parent
        visible: false
    }
    MouseArea {
        anchors.fill: parent
        onClicked: { output.visible = true; player.source = mediaUrl; player.play() }
    }
    Keys.onEscapePressed: { player.stop(); player.source = ""; output.visible = false }
}
)";

// Posters like the stand-in's: a diagonal gradient of a colour of their own.
bool drawPosters(const QString &folder) {
    for (int i = 0; i < 24; ++i) {
        QImage image(360, 540, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 360, 540);
        gradient.setColorAt(0, QColor::fromHsv(i * 47 % 360, 170, 200));
        gradient.setColorAt(1, QColor::fromHsv((i * 47 + 60) % 360, 170, 70));
        painter.fillRect(image.rect(), gradient);
        painter.end();
        if (!image.save(folder + QStringLiteral("/p%1.png").arg(i))) return false;
    }
    return true;
}
}  // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    QQuickView view;
    view.resize(argc > 2 ? std::atoi(argv[1]) : 1280, argc > 2 ? std::atoi(argv[2]) : 800);
    view.setColor(Qt::black);
    const char *mode = argc > 3 ? argv[3] : "";
    const char *qml = !std::strcmp(mode, "flick")      ? kFlickable
                      : !std::strcmp(mode, "posters")  ? kPosters
                      : !std::strcmp(mode, "rows")     ? kRows
                      : !std::strcmp(mode, "carousel") ? kCarousel
                      : !std::strcmp(mode, "player")   ? kPlayer
                                                       : nullptr;
    const bool stay = qml || !std::strcmp(mode, "stay");
    QTemporaryDir folder;
    if (qml) {
        if (!drawPosters(folder.path())) return 1;
        view.rootContext()->setContextProperty(QStringLiteral("posterFolder"),
                                               QUrl::fromLocalFile(folder.path()).toString());
        const QString argument = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString();
        view.rootContext()->setContextProperty(QStringLiteral("mediaUrl"), QUrl(argument));
        view.rootContext()->setContextProperty(QStringLiteral("backendRoot"), argument);
        QFile file(folder.filePath(QStringLiteral("Yardstick.qml")));
        if (!file.open(QIODevice::WriteOnly) || file.write(qml) < 0) return 1;
        file.close();
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setSource(QUrl::fromLocalFile(file.fileName()));
    }
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [stay] {
        static bool announced = false;
        if (announced) return;
        announced = true;
        std::printf("ready\n");
        std::fflush(stdout);
        if (!stay) std::_Exit(0);
    });
    view.show();
    return QGuiApplication::exec();
}
