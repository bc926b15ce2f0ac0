#pragma once
// The browser layout's panels and lists against the in-process stand-in: the application's root
// in an offscreen window, a page beneath, the panels opened the way the program opens them.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QStringList>
#include <memory>
#include <optional>
#include <standin/server.h>

#include "common/quickwindow.h"
#include "common/stubpages.h"
#include "utils/navigator.h"

namespace weblists {

standin::Server &server();
QQuickItem *findItem(QQuickItem *root, const QString &name);
// With VELMORA_SHOTS set, saves what the window shows there (to look at a screen by eye).
void shoot(QQuickView &view, const char *name, int settleMs = 400);
// "kind:message" of the snack bar shown last.
QString lastSnack();

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the dialog of `type` with `text` through the program's routine, above the page
    // beneath; the panel's root item (`objectName`) once it is drawn.
    QQuickItem *openPanel(const QString &type, const QString &text, const QString &objectName);
    template <class T>
    T *stateOf(QQuickItem *panel) {
        return panel ? panel->findChild<T *>() : nullptr;
    }
    static void signInAs(int userId);
    int dialogCount() const;
    // Forgets the toasts shown so far; the next one shows at once.
    void clearToasts();
    bool onHome() const { return stubs->openedNames().contains(QStringLiteral("Bottombar")); }

    testsupport::QuickWindow window;
    Navigator &nav = Navigator::instance();
    std::unique_ptr<testsupport::StubPages> stubs;
    QQuickItem *beneath = nullptr;
    // Every toast shown, in order.
    QStringList toasts;
    // What the last dialog opened by openPanel closed with, once it closed.
    std::shared_ptr<std::optional<QVariant>> dialogResult;
};

}  // namespace weblists
