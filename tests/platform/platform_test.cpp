/*
 * Checks the desktop's platform services: opening addresses, the device id, sharing, and swapping
 * a service for a fake. The launcher tests run against a fake xdg-open and a clock moved by hand,
 * so the outcome of a launch and its waiting time are both set by the test. The services and the
 * messenger are shared by the whole process, so a test that replaces or fills one clears it before
 * it ends.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/fakexdgopen.h"
#include "common/testsupport.h"
#include "core/clock.h"
#include "platform/fakeclipboard.h"
#include "platform/fakeurllauncher.h"
#include "platform/linuxdeviceinfo.h"
#include "platform/linuxshare.h"
#include "platform/linuxurllauncher.h"
#include "platform/platformservices.h"
#include "utils/messenger.h"

namespace {

using platform::PlatformServices;

TEST(UrlLauncher, OnlyWebMailPhoneAndMessageAddressesAreHandedOn) {
    const std::pair<const char *, bool> cases[] = {
        {"https://example.com/page", true},  {"http://example.com", true},
        {"mailto:help@example.com", true},   {"tel:+15551234", true},
        {"sms:&body=Watch%20this", true},    {"HTTPS://example.com", true},
        {"https://", false},                 {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},      {"data:text/html,hi", false},
        {"intent://scan#Intent;end", false}, {"ftp://example.com/x", false},
        {"", false}};
    platform::FakeUrlLauncher launcher;
    for (const auto &[address, allowed] : cases) {
        launcher.opened.clear();
        EXPECT_EQ(launcher.launch(QUrl(QLatin1String(address))), allowed) << address;
        // The return value and the hand-over are checked together, so a refused address must not
        // reach the desktop even though the caller is told no.
        EXPECT_EQ(launcher.opened.size(), allowed ? 1 : 0) << address;
    }
}

// The desktop's handler decides what the viewer is told: the launcher reports what xdg-open
// did with the address, not merely that it started.
class DesktopLauncher : public ::testing::Test {
protected:
    void SetUp() override { core::Clock::install(&clock); }
    // The installed clock is a member of this fixture, so it is taken out before the member is
    // destroyed.
    void TearDown() override { core::Clock::install(nullptr); }

    // Starts the launch; `answer` holds its outcome once it has one.
    QCoro::Task<> launch(QUrl url) { answer = co_await launcher.launchAndConfirm(std::move(url)); }

    core::ManualClock clock;
    platform::LinuxUrlLauncher launcher;
    std::optional<bool> answer;
    // Spaces, quotes and shell words stay inside the one argument.
    const QUrl address{QStringLiteral("https://example.com/app/id42?a=1&b=x y;touch 'z'")};
};

TEST_F(DesktopLauncher, AHandlerThatFailsOrCannotStartIsAFailureAndOneThatEndsWellOpened) {
    using Ending = testsupport::FakeXdgOpen::Ending;
    // The exit code makes the difference between the first two cases; in the third there is no
    // handler to start, which also has to end in an answer and not in an endless wait.
    const struct {
        const char *name;
        Ending ending;
        bool missing;
        bool opened;
    } cases[] = {{"exits 3", Ending::Fails, false, false},
                 {"exits 0", Ending::Opens, false, true},
                 {"not installed", Ending::Opens, true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::FakeXdgOpen handler(c.ending);
        if (c.missing) handler.missing();
        answer.reset();
        QCoro::Task<> run = launch(address);
        ASSERT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }, 20000));
        EXPECT_EQ(*answer, c.opened);
        // A handler that is not there records no call, so there is nothing more to compare.
        if (c.missing) continue;
        ASSERT_EQ(handler.calls().size(), 1);
        // One call with a one-element list: the address arrived as a single argument, in its
        // encoded form, where the space is %20.
        EXPECT_EQ(handler.calls().first(), QStringList{address.toString(QUrl::FullyEncoded)});
    }
}

TEST_F(DesktopLauncher, AHandlerStillRunningAfterItsGraceOpenedAndIsLeftRunning) {
    testsupport::FakeXdgOpen handler(testsupport::FakeXdgOpen::Ending::Stays);
    QCoro::Task<> run = launch(address);
    // The clock is moved only once the handler has recorded its call, so the grace runs out on a
    // handler that is really running.
    ASSERT_TRUE(testsupport::waitUntil([&] { return handler.calls().size() == 1; }, 20000));
    EXPECT_FALSE(answer.has_value()) << "no answer before the grace has passed";
    clock.advance(platform::LinuxUrlLauncher::kHandlerGrace);
    ASSERT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    // The handler (the browser it became) is not killed with the wait.
    EXPECT_FALSE(handler.ended());
    // Lets the fake handler finish, so that no process is left behind by the test.
    handler.release();
    EXPECT_TRUE(testsupport::waitUntil([&] { return handler.ended(); }, 20000));
}

TEST(DeviceInfo, TheStableIdIsMadeOnceAndKept) {
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("device_id"));
    const QString first = platform::LinuxDeviceInfo::readOrCreateId(file);
    EXPECT_EQ(first.size(), 36);
    // A second read of the same file has to give the same id, or the device would look new at each
    // start.
    EXPECT_EQ(platform::LinuxDeviceInfo::readOrCreateId(file), first);

    // A damaged file is replaced, not handed on.
    QFile damaged(file);
    // Opening for writing alone empties the file, so the old id is gone and only the unusable text
    // remains.
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not an id\n");
    damaged.close();
    const QString fresh = platform::LinuxDeviceInfo::readOrCreateId(file);
    EXPECT_NE(fresh, first);
    EXPECT_EQ(fresh.size(), 36);
}

TEST(Share, WithoutAShareSheetTheTextGoesToTheClipboardAndASnackBarSaysSo) {
    // The fake has to be in place before sharing, so the test neither reads nor changes the
    // desktop's clipboard.
    PlatformServices::setClipboard(std::make_unique<platform::FakeClipboard>());
    platform::LinuxShare share;
    share.share(QStringLiteral("Watch this: https://example.com/details/1"));
    EXPECT_EQ(PlatformServices::clipboard().text(), QStringLiteral("Watch this: https://example.com/details/1"));
    const QVariantMap bar = Messenger::instance().snackBar();
    EXPECT_EQ(bar.value(QStringLiteral("message")).toString(), QStringLiteral("link_copied"));
    // The message is a text key, and this flag tells the snack bar to translate it before showing
    // it.
    EXPECT_TRUE(bar.value(QStringLiteral("translate")).toBool());
    Messenger::instance().clear();
    PlatformServices::reset();
}

TEST(PlatformServices, ARegisteredServiceReplacesTheDesktopOne) {
    auto fake = std::make_unique<platform::FakeUrlLauncher>();
    // Ownership moves to PlatformServices in the next line; this pointer is only for looking at
    // the fake and must not be used after reset().
    auto *raw = fake.get();
    PlatformServices::setUrlLauncher(std::move(fake));
    EXPECT_TRUE(PlatformServices::urlLauncher().launch(QUrl(QStringLiteral("https://example.com"))));
    EXPECT_EQ(raw->opened.size(), 1);
    PlatformServices::reset();
}

}  // namespace
