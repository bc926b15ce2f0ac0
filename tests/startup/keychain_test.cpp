// The entry steps read the secrets before anything reads the session: from the keychain where
// there is one, waiting for it a bounded time only, from the private file otherwise.
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <unistd.h>

#include "common/testsupport.h"
#include "main/approot.h"
#include "support.h"
#include "utils/assets.h"
#include "utils/constant.h"
#include "utils/sessionutils.h"
#include "utils/sharedpre.h"

namespace startuptest {
namespace {

class KeychainStarts : public StartupTest {};
using testsupport::KeychainState;

TEST_F(KeychainStarts, ASessionInTheKeychainIsTheViewersFromTheFirstFrame) {
    keychain->mode = KeychainState::Available;
    keychain->entries.insert(QStringLiteral("secrets"), QStringLiteral(R"({"userid":"1"})"));
    registerDevice(ids.stable);
    storeSeen();
    launch();
    ASSERT_TRUE(settle({QStringLiteral("Bottombar")}));
    EXPECT_EQ(services->logouts, 0);
    EXPECT_EQ(Constant::userID, QStringLiteral("1"));
    EXPECT_TRUE(Utils::hiveBoxNames().first().endsWith(QStringLiteral("_1")));
}

TEST_F(KeychainStarts, AKeychainThatNeverAnswersHoldsTheStartForABoundedTimeThenTheFileServes) {
    Assets::setDataFolder(QStringLiteral(VELMORA_BIN_DIR "/data"));
    storeSession(QStringLiteral("1"));
    keychain->mode = KeychainState::Silent;
    testsupport::SecretLog log;
    QElapsedTimer took;
    took.start();
    ASSERT_TRUE(app::prepareStartup() == std::nullopt);
    // Three seconds for the keychain, on a coarse timer that may end up to 5 % early; the other
    // entry steps are quick but run sanitized on busy cores.
    EXPECT_GE(took.elapsed(), 3000 * 95 / 100);
    EXPECT_LT(took.elapsed(), 10000);
    EXPECT_EQ(SharedPre().read(QStringLiteral("userid")), QStringLiteral("1"));
    EXPECT_EQ(log.count(QStringLiteral("system keychain is not available")), 1) << log.all().join('\n').toStdString();
}

// The system keychain itself, on a machine with no Secret Service but with a display: the start does
// not wait, D-Bus starts no bus of its own for the display, and the one warning of the run says
// where the secrets go.
TEST_F(KeychainStarts, WithoutASecretServiceTheSystemKeychainGivesWayAtOnceWithOneWarning) {
    const QString screen = QStringLiteral(":%1").arg(200 + ::getpid() % 300);
    QProcess xvfb;
    xvfb.start(QStringLiteral("Xvfb"), {screen, QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    ASSERT_TRUE(xvfb.waitForStarted()) << "Xvfb is needed";
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X") + screen.mid(1)); }, 5000));
    QTemporaryDir runtime;
    struct Case {
        const char *name;
        QByteArray busAddress;
    };
    for (const Case &c : {Case{"no session bus", QByteArray()},
                          Case{"nobody on the bus", "unix:path=" + QFile::encodeName(runtime.filePath("none"))}}) {
        SCOPED_TRACE(c.name);
        const QByteArray display = qgetenv("DISPLAY"), bus = qgetenv("DBUS_SESSION_BUS_ADDRESS"),
                         xdg = qgetenv("XDG_RUNTIME_DIR");
        qputenv("DISPLAY", screen.toLatin1());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        if (c.busAddress.isEmpty())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            qputenv("DBUS_SESSION_BUS_ADDRESS", c.busAddress);
        utils::SecretStore::install(nullptr);
        testsupport::SecretLog log;
        QElapsedTimer took;
        took.start();
        utils::SecretStore::instance().load();
        EXPECT_LT(took.elapsed(), 1000);
        EXPECT_EQ(utils::SecretStore::instance().mode(), utils::SecretStore::Mode::PrivateFile);
        Utils::saveUserCreds(QString(), QString(), QString(), QString(), QStringLiteral("1"), QString(), QString(),
                             QString(), QString(), QString());
        Utils::setUserId();
        Utils::saveUserCreds(QString(), QString(), QString(), QString(), QStringLiteral("2"), QString(), QString(),
                             QString(), QString(), QString());
        EXPECT_EQ(Constant::userID, QStringLiteral("2"));
        EXPECT_EQ(log.count(QStringLiteral("system keychain is not available")), 1) << log.all().join('\n').toStdString();
        EXPECT_EQ(log.all().size(), 1) << log.all().join('\n').toStdString();
        for (const auto &[name, value] : {std::pair{"DISPLAY", display}, std::pair{"DBUS_SESSION_BUS_ADDRESS", bus},
                                          std::pair{"XDG_RUNTIME_DIR", xdg}}) {
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    xvfb.terminate();
    xvfb.waitForFinished();
}

}  // namespace
}  // namespace startuptest
