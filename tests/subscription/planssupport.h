#pragma once
// The plans, current-plan, history and contact pages against the in-process stand-in: the
// application's root in an offscreen window, the page under test on the navigator's stack above
// a "Home" page, the pages they open (checkout, sign-in) as stubs.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <standin/server.h>

#include "common/quickwindow.h"
#include "common/standinserver.h"
#include "common/stubpages.h"
#include "utils/navigator.h"

namespace planstest {

inline standin::Server &server() { return testsupport::standinServer(); }
using testsupport::waitUntil;
using testsupport::settle;
using testsupport::findItem;
bool shown(QQuickItem *item);
using testsupport::lastToast;
using testsupport::lastSnack;
// The JSON body of the last request to `path`, parsed (null when none).
nlohmann::json lastBody(const std::string &path);
// The multipart form of the last request to `path` as "name=value | ...".
std::string lastForm(const std::string &path);

class PlansTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static void signInAs(int userId);
    static void signOut();
    // Opens `name` with `args` on top of "Home"; the page item. What opens from then on is in
    // stubs->opened.
    QQuickItem *open(const QString &name, const QVariantMap &args = {});
    // The state object of the current page.
    template <class T>
    T *stateOf(QQuickItem *page) const {
        return page ? page->findChild<T *>() : nullptr;
    }

    testsupport::QuickWindow window;
    Navigator &nav = Navigator::instance();
    std::unique_ptr<testsupport::StubPages> stubs;
};

}  // namespace planstest
