#pragma once
// The checkout against the in-process stand-in: the application's root in an offscreen window, a
// "Caller" page that opens the checkout, and the pages the checkout leads to as stub pages.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <memory>
#include <standin/server.h>

#include "common/quickwindow.h"
#include "common/standinserver.h"
#include "common/stubpages.h"
#include "core/record.h"
#include "utils/navigator.h"

class AllPaymentState;

namespace checkouttest {

inline standin::Server &server() { return testsupport::standinServer(); }

using testsupport::waitUntil;
// Lets queued work run for a moment.
using testsupport::settle;
// The body of the last request to `path`, as the stand-in received it (empty when none).
rec::Json lastBody(const std::string &path);

class CheckoutTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Signs in the viewer without a plan.
    static void signIn();
    // Opens the checkout of plan 1 ("Basic", 99) over the caller; its state once the options
    // are in (null when it did not get there).
    AllPaymentState *openPlanCheckout(const QString &price = QStringLiteral("99"));
    // The state of the checkout page on top.
    AllPaymentState *currentCheckout() const;
    // The checkout page's state once its options are in.
    AllPaymentState *waitReady() const;

    testsupport::QuickWindow window;
    Navigator &nav = Navigator::instance();
    std::unique_ptr<testsupport::StubPages> stubs;
    QQuickItem *caller = nullptr;
};

}  // namespace checkouttest
