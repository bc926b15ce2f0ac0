#pragma once
// The browser-layout pieces against the in-process stand-in, in a window with the application's
// root, in router mode.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <memory>
#include <nlohmann/json.hpp>
#include <standin/server.h>

#include "common/quickwindow.h"
#include "common/standinserver.h"
#include "common/stubpages.h"
#include "common/testsupport.h"
#include "platform/fakeurllauncher.h"

namespace webpagestest {

using Json = nlohmann::json;

inline standin::Server &server() { return testsupport::standinServer(); }
using testsupport::answerOnce;
using testsupport::findItem;
using testsupport::settle;
QList<QQuickItem *> findItems(QQuickItem *root, const QString &name);

class WebTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static void signIn();
    static void signOut();

    testsupport::QuickWindow window;
    std::unique_ptr<testsupport::StubPages> stubs;
    platform::FakeUrlLauncher *launcher = nullptr;
};

}  // namespace webpagestest
