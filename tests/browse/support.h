#pragma once
// The browse lists against the in-process stand-in: a "Caller" page in a window that the screens'
// states live on, the pages they open as stubs, and the app clock in the test's hand.
#include <gtest/gtest.h>

#include <QPointer>
#include <QQuickItem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <standin/server.h>

#include "common/quickwindow.h"
#include "common/standinserver.h"
#include "common/stubpages.h"
#include "core/clock.h"
#include "platform/fakespeech.h"

namespace browsetest {

using Json = nlohmann::json;

inline standin::Server &server() { return testsupport::standinServer(); }
Json lastBody(const std::string &word);
std::vector<Json> bodies(const std::string &word);
using testsupport::requests;
// The path words of the journal, in order, without media and picture requests.
using testsupport::journalWords;
using testsupport::answerOnce;
// A page of `count` catalogue items with ids from `firstId`.
Json itemsPage(int firstId, int count, int current, bool more);

using testsupport::waitUntil;
using testsupport::settle;
using testsupport::findItem;
QList<QQuickItem *> findItems(QQuickItem *root, const QString &name);
// The rows of the list model a holder gives QML under `property`.
int shownRows(QObject *holder, const char *property);

class BrowseTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A screen state on the caller page, destroyed before the holders go.
    template <class State>
    State *make() {
        auto *state = new State(caller);
        m_states.append(state);
        return state;
    }
    // Closes the screen the state belongs to.
    void close(QObject *state) { delete state; }
    // The routes of the navigator by name, bottom first.
    static QStringList stack();
    void useManualClock();

    std::unique_ptr<testsupport::QuickWindow> window;
    std::unique_ptr<testsupport::StubPages> stubs;
    std::unique_ptr<core::ManualClock> clock;
    platform::FakeSpeech *speech = nullptr;
    QQuickItem *caller = nullptr;
    // Pages opened as stubs; a window test takes its own page out of the list.
    QStringList stubbed{"ContentVideoDetails", "ContentShowDetails", "Clips", "LoginSocial", "Subscription",
                        "MySubscribedPlan", "AllPayment", "PlayerVideo", "PlayerYoutube", "PlayerVimeo",
                        "PlayerVdoCipher", "PlayerWebView", "ContentByID", "SectionViewAll", "ViewAll"};

private:
    QList<QPointer<QObject>> m_states;
};

}  // namespace browsetest
