#pragma once
// The browser-layout pieces against the in-process stand-in, in a window with the application's
// root, in router mode.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <memory>
#include <nlohmann/json.hpp>
#include <standin/server.h>

#include "common/quickwindow.h"
#include "common/stubpages.h"
#include "platform/fakeurllauncher.h"

namespace webpagestest {

using Json = nlohmann::json;

standin::Server &server();
void answerOnce(const std::string &word, const Json &reply);
QQuickItem *findItem(QQuickItem *root, const QString &name);
QList<QQuickItem *> findItems(QQuickItem *root, const QString &name);
void settle(int ms = 50);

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
