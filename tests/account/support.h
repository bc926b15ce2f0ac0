#pragma once
// The account pages against the in-process stand-in: the application's root in an offscreen
// window, the page under test on the navigator's stack, the pages it opens as stubs.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <memory>
#include <standin/server.h>

#include "common/quickwindow.h"
#include "common/standinserver.h"
#include "common/stubpages.h"
#include "utils/navigator.h"

namespace accounttest {

inline standin::Server &server() { return testsupport::standinServer(); }
QUrl fixturePage(const char *file);
using testsupport::lastSnack;
using testsupport::waitUntil;
using testsupport::settle;

class AccountTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens `name` (registered at `fixture` when given) on top of a "Home" page.
    QQuickItem *open(const QString &name, const char *fixture = nullptr, const QVariantMap &args = {});
    static void signInAs(int userId);

    testsupport::QuickWindow window;
    Navigator &nav = Navigator::instance();
    std::unique_ptr<testsupport::StubPages> stubs;
};

}  // namespace accounttest
