#pragma once
// The personal-space pages and the profile switch against the in-process stand-in: the
// application's root in an offscreen window, a host page on the navigator's stack, the pages
// they open as stubs.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <functional>
#include <memory>
#include <standin/server.h>

#include "common/quickwindow.h"
#include "common/standinserver.h"
#include "common/stubpages.h"
#include "utils/navigator.h"

namespace myspacetest {

inline standin::Server &server() { return testsupport::standinServer(); }
using testsupport::waitUntil;
using testsupport::settle;
using testsupport::lastToast;
using testsupport::lastSnack;
// The item named `name` in the visual tree under `root` (a Repeater's items are not QObject
// children of what they show in).
using testsupport::findItem;
// The value of a form or JSON field of a journal entry's body.
std::string field(const standin::JournalEntry &entry, const std::string &name);

class MySpaceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens `name` on top of a plain "Home" page and returns its root item.
    QQuickItem *open(const QString &name, const QVariantMap &args = {});
    // Signs user `userId` in with the kids flag given (unset: std::nullopt).
    static void signInAs(int userId, std::optional<bool> kids = false);
    QStringList routeNames() const;

    testsupport::QuickWindow window;
    Navigator &nav = Navigator::instance();
    std::unique_ptr<testsupport::StubPages> stubs;
};

}  // namespace myspacetest
