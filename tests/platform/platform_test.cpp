#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/fakeclipboard.h"
#include "platform/fakeurllauncher.h"
#include "platform/linuxdeviceinfo.h"
#include "platform/linuxshare.h"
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
        EXPECT_EQ(launcher.opened.size(), allowed ? 1 : 0) << address;
    }
}

TEST(DeviceInfo, TheStableIdIsMadeOnceAndKept) {
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("device_id"));
    const QString first = platform::LinuxDeviceInfo::readOrCreateId(file);
    EXPECT_EQ(first.size(), 36);
    EXPECT_EQ(platform::LinuxDeviceInfo::readOrCreateId(file), first);

    // A damaged file is replaced, not handed on.
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not an id\n");
    damaged.close();
    const QString fresh = platform::LinuxDeviceInfo::readOrCreateId(file);
    EXPECT_NE(fresh, first);
    EXPECT_EQ(fresh.size(), 36);
}

TEST(Share, WithoutAShareSheetTheTextGoesToTheClipboardAndASnackBarSaysSo) {
    PlatformServices::setClipboard(std::make_unique<platform::FakeClipboard>());
    platform::LinuxShare share;
    share.share(QStringLiteral("Watch this: https://example.com/details/1"));
    EXPECT_EQ(PlatformServices::clipboard().text(), QStringLiteral("Watch this: https://example.com/details/1"));
    const QVariantMap bar = Messenger::instance().snackBar();
    EXPECT_EQ(bar.value(QStringLiteral("message")).toString(), QStringLiteral("link_copied"));
    EXPECT_TRUE(bar.value(QStringLiteral("translate")).toBool());
    Messenger::instance().clear();
    PlatformServices::reset();
}

TEST(PlatformServices, ARegisteredServiceReplacesTheDesktopOne) {
    auto fake = std::make_unique<platform::FakeUrlLauncher>();
    auto *raw = fake.get();
    PlatformServices::setUrlLauncher(std::move(fake));
    EXPECT_TRUE(PlatformServices::urlLauncher().launch(QUrl(QStringLiteral("https://example.com"))));
    EXPECT_EQ(raw->opened.size(), 1);
    PlatformServices::reset();
}

}  // namespace
