#pragma once
// The detail pages against the in-process stand-in: one server for the executable, a window
// whose navigator holds a plain page under the detail page, the demo viewer signed in, fake
// trailer players and a fake URL launcher.
#include <gtest/gtest.h>

#include <QPointer>
#include <QVariant>
#include <memory>
#include <nlohmann/json.hpp>
#include <standin/server.h>

#include "common/quickwindow.h"
#include "common/standinserver.h"
#include "common/stubpages.h"
#include "pages/details/contentshowdetailsstate.h"
#include "pages/details/contentvideodetailsstate.h"
#include "platform/fakeurllauncher.h"
#include "players/fakevideocontroller.h"

namespace detailstest {

using Json = nlohmann::json;

inline standin::Server &server() { return testsupport::standinServer(); }
QString mediaUrl(const QString &path);
std::vector<Json> bodies(const std::string &word);
using testsupport::waitUntil;
using testsupport::findItem;
inline void settle(int ms = 100) { testsupport::settle(ms); }

// The route arguments of a title.
QVariantMap titleArgs(qint64 videoId, qint64 videoType, qint64 typeId, qint64 subVideoType = 0);

class DetailsFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the page the way the navigation routines do (holder loading raised first); with
    // `stateOnly` the page is reduced to its state.
    void openVideo(qint64 videoId, qint64 typeId = 1, bool stateOnly = true, qint64 videoType = 1,
                   qint64 subVideoType = 0);
    void openShow(qint64 videoId, qint64 typeId = 2, bool stateOnly = true);
    // Waits until the open page has left its placeholder.
    bool waitLoaded(int ms = testsupport::kWaitMs) const;
    void closeTop();

    DetailPageState *state() const;
    ContentVideoDetailsState *videoState() const { return qobject_cast<ContentVideoDetailsState *>(state()); }
    ContentShowDetailsState *showState() const { return qobject_cast<ContentShowDetailsState *>(state()); }
    FakeVideoController *trailer() const { return trailers.isEmpty() ? nullptr : trailers.last().data(); }

    std::unique_ptr<testsupport::QuickWindow> window;
    std::unique_ptr<testsupport::StubPages> stubs;
    QList<QPointer<FakeVideoController>> trailers;
    bool trailerLoadsHang = false;
    platform::FakeUrlLauncher *launcher = nullptr;
};

}  // namespace detailstest
