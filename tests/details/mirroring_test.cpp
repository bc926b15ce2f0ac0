// The detail page read right to left: the action row starts at the right edge, in reading order.
#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>

#include "common/shownwords.h"
#include "common/textgeometry.h"
#include "core/task.h"
#include "provider/holders.h"
#include "provider/myspaceprovider.h"
#include "support.h"
#include "utils/navigator.h"
#include "utils/translations.h"

using namespace detailstest;

namespace {

class DetailMirroring : public DetailsFixture {
protected:
    void TearDown() override {
        Translations::instance().setLanguage(QStringLiteral("en"));
        DetailsFixture::TearDown();
    }
    static QRectF sceneRect(QQuickItem *item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }
};

TEST_F(DetailMirroring, TheActionRowStartsAtTheReadingStartInBothDirections) {
    core::runTask(Holders::mySpace()->getProfile(nullptr));
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        const bool rtl = QLatin1String(language) == QLatin1String("ar");
        Translations::instance().setLanguage(QLatin1String(language));
        openVideo(9, 1, false);
        ASSERT_TRUE(waitLoaded());
        settle(100);
        QQuickItem *page = Navigator::instance().currentPage();
        QQuickItem *row = findItem(page, QStringLiteral("featureButtons"));
        ASSERT_TRUE(row);
        const QRectF area = sceneRect(row);
        // The row in reading order: rent, trailer, download, watchlist, more.
        QList<QRectF> buttons;
        for (const char *name : {"rentButton", "trailerButton", "downloadButton", "watchlistButton", "moreButton"}) {
            QQuickItem *button = findItem(page, QLatin1String(name));
            ASSERT_TRUE(button) << name;
            ASSERT_TRUE(button->isVisible()) << name;
            buttons << sceneRect(button);
        }
        for (int i = 1; i < buttons.size(); ++i) {
            if (rtl)
                EXPECT_LT(buttons[i].right(), buttons[i - 1].left() + 0.5) << i;
            else
                EXPECT_GT(buttons[i].left(), buttons[i - 1].right() - 0.5) << i;
        }
        if (rtl)
            EXPECT_NEAR(buttons.first().right(), area.right(), 1.0);
        else
            EXPECT_NEAR(buttons.first().left(), area.left(), 1.0);
        Navigator::instance().pop();
        settle(50);
    }
}

// The running rental's box starts at the right, its words before their colon and the date after
// them, in Arabic words and month names.
TEST_F(DetailMirroring, ARunningRentalsTagReadsFromTheRight) {
    Translations::instance().setLanguage(QStringLiteral("ar"));
    for (const int width : {900, 1280}) {
        SCOPED_TRACE(width);
        window->view.resize(width, 720);
        openVideo(9, 1, false);  // rented by the demo viewer
        ASSERT_TRUE(waitLoaded());
        QQuickItem *page = Navigator::instance().currentPage();
        QQuickItem *tag = findItem(page, QStringLiteral("rentTag"));
        QQuickItem *box = findItem(page, QStringLiteral("rentExpiryBox"));
        QQuickItem *label = findItem(page, QStringLiteral("rentExpiryLabel"));
        QQuickItem *date = findItem(page, QStringLiteral("rentExpiryDate"));
        ASSERT_TRUE(tag && box && label && date);
        ASSERT_TRUE(waitUntil([&] { return box->isVisible() && date->isVisible(); }));
        settle(100);
        const QRectF area = sceneRect(tag);
        const QRectF frame = sceneRect(box);
        const QRectF words = testsupport::drawnBox(label);
        const QRectF when = testsupport::drawnBox(date);
        EXPECT_NEAR(frame.right(), area.right(), 1.0);
        EXPECT_GT(words.left(), when.right()) << words.left() << " " << when.right();
        EXPECT_LT(words.left() - when.right(), 10.0);
        EXPECT_TRUE(frame.contains(words) && frame.contains(when));
        // The colon closes the words: drawn at their left end, right to left.
        const QString said = testsupport::shownTextOf(label);
        ASSERT_TRUE(said.endsWith(QLatin1Char(':'))) << said.toStdString();
        EXPECT_TRUE(testsupport::drawnLeftOf(label, QStringLiteral(":"), said.left(1))) << said.toStdString();
        if (const QString dir = qEnvironmentVariable("VELMORA_SHOT_DIR"); !dir.isEmpty()) {
            QQuickItem *body = findItem(page, QStringLiteral("detailBody"));
            if (auto *content = body ? body->property("contentItem").value<QQuickItem *>() : nullptr)
                body->setProperty("contentY", tag->mapToItem(content, QPointF(0, 0)).y() - 300);
            settle(100);
            window->view.grabWindow().save(QDir(dir).filePath(QStringLiteral("rental-ar-%1.png").arg(width)));
        }
        EXPECT_EQ(testsupport::overlappingDrawings(tag).join(QLatin1Char('\n')).toStdString(), "");
        EXPECT_EQ(testsupport::englishLeftShown(tag).join(QLatin1Char('\n')).toStdString(), "");
        Navigator::instance().pop();
        settle(50);
    }
}

TEST_F(DetailMirroring, AnEpisodeRowReadsFromItsStartEdgeWithItsProgress) {
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        const bool rtl = QLatin1String(language) == QLatin1String("ar");
        Translations::instance().setLanguage(QLatin1String(language));
        openShow(109, 2, false);
        ASSERT_TRUE(waitLoaded());
        QQuickItem *page = Navigator::instance().currentPage();
        QQuickItem *fill = nullptr;
        QQuickItem *bar = nullptr;
        // Episode 5 is where the viewer stopped: its bar is partly filled.
        ASSERT_TRUE(waitUntil([&] {
            QQuickItem *row = findItem(page, QStringLiteral("episodeRow4"));
            bar = row ? findItem(row, QStringLiteral("episodeProgress")) : nullptr;
            fill = bar ? findItem(bar, QStringLiteral("episodeProgressFill")) : nullptr;
            return fill && bar->isVisible() && fill->width() > 0;
        }));
        // The row reads picture, name, download control from its start edge.
        QQuickItem *row = findItem(page, QStringLiteral("episodeRow4"));
        const QRectF picture = sceneRect(findItem(row, QStringLiteral("episodePicture")));
        const QRectF name = sceneRect(findItem(row, QStringLiteral("episodeName")));
        const QRectF duration = sceneRect(findItem(row, QStringLiteral("episodeDuration")));
        const QRectF rowArea = sceneRect(row);
        EXPECT_TRUE(rowArea.contains(name));
        if (rtl) {
            EXPECT_NEAR(picture.right(), rowArea.right(), 0.5);
            EXPECT_LE(name.right(), picture.left());
            // The running time under the name, at the same start edge.
            EXPECT_NEAR(duration.right(), name.right(), 0.5);
        } else {
            EXPECT_NEAR(picture.left(), rowArea.left(), 0.5);
            EXPECT_GE(name.left(), picture.right());
        }
        const QRectF whole = sceneRect(bar);
        const QRectF done = sceneRect(fill);
        ASSERT_LT(done.width(), whole.width());
        if (rtl)
            EXPECT_NEAR(done.right(), whole.right(), 0.5);
        else
            EXPECT_NEAR(done.left(), whole.left(), 0.5);
        Navigator::instance().pop();
        settle(50);
    }
}

// The show page's edges in both reading directions: the episodes heading reads from the start
// edge, the comments button floats at the end edge and the sections below the watch button keep
// out of its column on that side.
TEST_F(DetailMirroring, TheShowPageKeepsItsStartAndEndEdgesInBothDirections) {
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        const bool rtl = QLatin1String(language) == QLatin1String("ar");
        Translations::instance().setLanguage(QLatin1String(language));
        openShow(109, 2, false);
        ASSERT_TRUE(waitLoaded());
        QQuickItem *page = Navigator::instance().currentPage();
        ASSERT_TRUE(waitUntil([&] { return findItem(page, QStringLiteral("episodeDownload0")) != nullptr; }));
        settle(100);
        const QRectF whole = sceneRect(page);
        const QRectF fab = sceneRect(findItem(page, QStringLiteral("commentsFab")));
        struct Edge {
            const char *name;
            // "start": its start side at the page's start padding; "end": at the page's end side;
            // "clear": entirely on the start side of the comments button.
            const char *kind;
        };
        const Edge edges[] = {
            {"commentsFab", "end"},      {"episodesSection", "start"}, {"episodeDownload0", "clear"},
            {"featureButtons", "start"}, {"relatedVideoShow", "clear"}, {"detailCategories", "start"},
        };
        for (const Edge &edge : edges) {
            SCOPED_TRACE(edge.name);
            QQuickItem *item = findItem(page, QLatin1String(edge.name));
            ASSERT_TRUE(item);
            const QRectF area = sceneRect(item);
            const QLatin1String kind(edge.kind);
            if (kind == QLatin1String("start")) {
                if (rtl) EXPECT_NEAR(area.right(), whole.right() - 15, 1.0);
                else EXPECT_NEAR(area.left(), whole.left() + 15, 1.0);
            } else if (kind == QLatin1String("end")) {
                if (rtl) EXPECT_NEAR(area.left(), whole.left() + 16, 1.0);
                else EXPECT_NEAR(area.right(), whole.right() - 16, 1.0);
            } else {
                if (rtl) EXPECT_GT(area.left(), fab.right());
                else EXPECT_LT(area.right(), fab.left());
            }
        }
        // The category line's text starts at the start edge too.
        const QRectF categories = sceneRect(findItem(findItem(page, QStringLiteral("detailCategories")), QStringLiteral("detailLineText")));
        if (rtl) EXPECT_NEAR(categories.right(), whole.right() - 15, 1.0);
        else EXPECT_NEAR(categories.left(), whole.left() + 15, 1.0);
        // The heading's words stand at the start edge of its line.
        QQuickItem *heading = findItem(page, QStringLiteral("episodesHeading"));
        ASSERT_TRUE(heading);
        QQuickItem *label = findItem(heading, QStringLiteral("myTextLabel"));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->property("effectiveHorizontalAlignment").toInt(), int(rtl ? Qt::AlignRight : Qt::AlignLeft));
        Navigator::instance().pop();
        settle(50);
    }
}

}  // namespace

namespace {

// The visible items named `name` under `root`, in reading order on the screen.
void collect(QQuickItem *item, const char *name, QList<QQuickItem *> &into) {
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName() == QLatin1String(name) && child->isVisible() && child->width() > 0) into << child;
        collect(child, name, into);
    }
}

QList<QQuickItem *> shownInLine(QQuickItem *root, const char *name, bool rtl) {
    QList<QQuickItem *> items;
    collect(root, name, items);
    std::sort(items.begin(), items.end(), [rtl](QQuickItem *a, QQuickItem *b) {
        const qreal ax = a->mapToScene(QPointF(0, 0)).x(), bx = b->mapToScene(QPointF(0, 0)).x();
        return rtl ? ax > bx : ax < bx;
    });
    return items;
}

}  // namespace

// The year and the running time under a title have a dot between them; a show, with its year
// alone, has no dot hanging after it.
TEST_F(DetailMirroring, TheInformationLineHasADotOnlyBetweenItsParts) {
    core::runTask(Holders::mySpace()->getProfile(nullptr));
    for (const char *language : {"en", "ar"}) {
        const bool rtl = QLatin1String(language) == QLatin1String("ar");
        Translations::instance().setLanguage(QLatin1String(language));
        for (const bool show : {false, true}) {
            SCOPED_TRACE(std::string(language) + (show ? " show" : " video"));
            if (show) openShow(101, 2, false);
            else openVideo(9, 1, false);
            ASSERT_TRUE(waitLoaded());
            settle(100);
            QQuickItem *line = findItem(Navigator::instance().currentPage(), QStringLiteral("detailInfoLine"));
            ASSERT_TRUE(line);
            // A show's line gains the running time of its episode to resume once its episodes are
            // in: one part or two, never a dot without a part after it, and a dot stands between
            // the two parts whichever way the line reads. A part just added is laid out a frame
            // later: the line is judged once it has settled.
            QList<QQuickItem *> parts, dots;
            const auto sound = [&] {
                parts = shownInLine(line, "infoPart", rtl);
                dots = shownInLine(line, "infoDot", rtl);
                if (parts.isEmpty() || dots.size() != parts.size() - 1) return false;
                if (dots.isEmpty()) return true;
                const qreal dot = sceneRect(dots.first()).center().x();
                const QRectF first = sceneRect(parts.first()), second = sceneRect(parts.last());
                return dot > std::min(first.right(), second.right()) && dot < std::max(first.left(), second.left());
            };
            EXPECT_TRUE(waitUntil(sound, 3000)) << parts.size() << " parts, " << dots.size() << " dots";
            if (!show) EXPECT_EQ(parts.size(), 2);
            Navigator::instance().pop();
            settle(100);
        }
    }
}

// The year and the running time under a title are written in the interface language's digits,
// and written again when the viewer changes the language with the page open: an Arabic line
// shows no Latin digit, and reads year first from the right.
TEST_F(DetailMirroring, TheInformationLineWritesItsNumbersInTheLanguagesDigits) {
    const QRegularExpression latinDigit(QStringLiteral("[0-9]"));
    const QRegularExpression arabicDigit(QStringLiteral("[\u0660-\u0669]"));
    openVideo(9, 1, false);
    ASSERT_TRUE(waitLoaded());
    settle(100);
    QQuickItem *line = findItem(Navigator::instance().currentPage(), QStringLiteral("detailInfoLine"));
    ASSERT_TRUE(line);
    QList<QQuickItem *> parts = shownInLine(line, "infoPart", false);
    ASSERT_EQ(parts.size(), 2);
    const QString englishYear = testsupport::shownTextOf(parts.first());
    EXPECT_TRUE(englishYear.contains(QRegularExpression(QStringLiteral("^\\d{4}$")))) << englishYear.toStdString();
    EXPECT_TRUE(testsupport::shownTextOf(parts.last()).contains(latinDigit));

    Translations::instance().setLanguage(QStringLiteral("ar"));
    settle(100);
    parts = shownInLine(line, "infoPart", true);
    ASSERT_EQ(parts.size(), 2);
    for (QQuickItem *part : parts) {
        const QString text = testsupport::shownTextOf(part);
        EXPECT_FALSE(text.contains(latinDigit)) << text.toStdString();
        EXPECT_TRUE(text.contains(arabicDigit)) << text.toStdString();
    }
    EXPECT_EQ(testsupport::shownTextOf(parts.first()).size(), 4);
}
