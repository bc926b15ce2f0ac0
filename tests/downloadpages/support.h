#pragma once
// The downloads pages in an offscreen window on the root navigator, with the session's boxes open
// and filled by the test, their files in the download folder, and the screens they open as stubs.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QQuickItem>
#include <memory>
#include <optional>

#include "common/quickwindow.h"
#include "common/stubpages.h"
#include "downloads/downloadrecords.h"
#include "model/playermodel.h"
#include "utils/navigator.h"
#include "utils/objectstore.h"

class MyDownloadsState;
class MyEpisodeDownloadsState;

namespace downloadpagestest {

using testsupport::waitUntil;
using testsupport::settle;
// The first item named `name` under `root`, repeater delegates included.
using testsupport::findItem;
// Whether a stored record's file is on disk (an absent path is not).
inline bool exists(const std::optional<QString> &path) { return QFileInfo::exists(path.value_or(QString())); }
// Whether the item and every item above it are visible.
bool shown(QQuickItem *item);

class DownloadPagesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    utils::Box titlesBox() const;
    utils::Box seasonsBox() const;
    utils::Box episodesBox() const;

    // A file of a few bytes in the download folder (or anywhere, for `absolute` paths).
    static QString makeFile(const QString &name);
    static QString downloadRoot();

    // Records with their files made.
    static downloads::DownloadItem movie(qint64 id, const QString &name);
    static downloads::DownloadItem show(qint64 id, const QString &name);
    static downloads::SessionItem season(qint64 id, qint64 showId, const QString &name);
    static downloads::EpisodeItem episode(qint64 id, qint64 showId, qint64 seasonId, const QString &name);

    // Opens the page and waits for its first load.
    MyDownloadsState *openDownloads(const QString &fromPage = QStringLiteral("settings"));
    MyEpisodeDownloadsState *openEpisodes(qint64 showId, qint64 videoType = 2, qint64 typeId = 4);

    // The last route opened under `name` and its player request.
    PlayerModel lastPlayRequest() const;

    testsupport::QuickWindow window;
    Navigator &nav = Navigator::instance();
    std::unique_ptr<testsupport::StubPages> stubs;
};

}  // namespace downloadpagestest
