// The command line as the application receives it, and a start that cannot find its data.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <standin/server.h>

#include <QRegularExpression>

#include "commandline.h"
#include "routes/routesconfig.h"
#include "usage.h"

namespace {
int eventsSent(const standin::Server &server, const std::string &event) {
    int count = 0;
    for (const auto &entry : server.journal())
        if (entry.path.ends_with("/track-event") && entry.body.find("event=" + event + "&") != std::string::npos) ++count;
    return count;
}
}  // namespace

TEST(CommandLine, ArgumentsAfterTheProgramArriveAsUtf8InOrder) {
    struct Case {
        const char *what;
        std::vector<const char *> argv;
        QStringList expected;
    };
    const Case cases[] = {
        {"none", {"Velmora"}, {}},
        {"two plain", {"Velmora", "--verbose", "velmora://open/details/1/3/42"},
         {"--verbose", "velmora://open/details/1/3/42"}},
        {"spaces stay in one", {"Velmora", "a quoted argument"}, {"a quoted argument"}},
        {"non-ASCII", {"Velmora", "caf\xc3\xa9 \xe2\x82\xa6"}, {QString::fromUtf8("café ₦")}},
        {"invalid bytes give the empty text in place", {"Velmora", "first", "bad\xff\xfe", "last"},
         {"first", "", "last"}},
        {"a cut sequence is invalid too", {"Velmora", "cut\xe2\x82"}, {""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CommandLine::argsUtf8(int(c.argv.size()), c.argv.data()), c.expected);
    }
    EXPECT_EQ(CommandLine::toUtf8(nullptr), QString());
}

// The program copied where no data folder lies beside it: one line, exit code 1.
TEST(CommandLine, AStartWithoutItsDataFolderEndsWithOneLineAndCodeOne) {
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("Velmora"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_BIN_DIR "/Velmora"), program));
    QProcess run;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELMORA_HOME"), dir.filePath(QStringLiteral("home")));
    // A session's runtime folder, as a desktop has one (else Qt says it made one up).
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    run.setProcessEnvironment(env);
    run.start(program, {});
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 1);
    // The developer log (silent in release builds) and the notice of a machine without a keychain
    // (a fact about the machine, not the start's failure) aside.
    QStringList lines;
    for (const QString &line : QString::fromUtf8(run.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.startsWith(QLatin1String("velmora.trace:")) && !line.startsWith(QLatin1String("velmora.secrets:")))
            lines << line;
    ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_THAT(lines.first().toStdString(), testing::HasSubstr("interface texts"));
}

// A link given to the first start is followed once the client runs: the title opens.
TEST(CommandLine, ALinkOnTheCommandLineOpensItsTitle) {
    standin::Server server;
    ASSERT_GT(server.start(0), 0);
    QTemporaryDir home;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELMORA_HOME"), home.path());
    env.insert(QStringLiteral("VELMORA_BACKEND_URL"), QString::fromStdString(server.apiRoot()));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VELMORA_BIN_DIR "/Velmora"), {QStringLiteral("velmora://open/details/1/3/42")});
    ASSERT_TRUE(program.waitForStarted());
    QElapsedTimer real;
    real.start();
    while (eventsSent(server, "video_open") == 0 && real.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(eventsSent(server, "video_open"), 1) << program.readAllStandardError().toStdString();
    program.kill();
    program.waitForFinished();
}

// What only later pages need is not loaded with every start: the web engine comes with the first
// web view, the media libraries with the first playback copy. The loader lists what a start maps.
TEST(CommandLine, AStartLoadsNeitherTheWebEngineNorTheMediaLibraries) {
    QProcess run;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    run.setProcessEnvironment(env);
    run.start(QStringLiteral(VELMORA_BIN_DIR "/Velmora"), {});
    ASSERT_TRUE(run.waitForFinished(30000));
    const QString loaded = QString::fromUtf8(run.readAllStandardOutput());
    ASSERT_TRUE(loaded.contains(QLatin1String("libQt6Quick.so"))) << loaded.toStdString();
    for (const char *library : {"libQt6WebEngineCore", "libQt6WebEngineQuick", "libavformat", "libavcodec", "libcurl"})
        EXPECT_FALSE(loaded.contains(QLatin1String(library))) << library;
}

// --help needs no display and no data: the options and the kinds of links, then the end. An
// option the program does not know is an error that shows the same text.
TEST(CommandLine, HelpPrintsTheOptionsAndAnUnknownOptionIsAnError) {
    auto env = QProcessEnvironment::systemEnvironment();
    // A display that is not there: asking for one would fail the start.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    const struct {
        QStringList arguments;
        int exitCode;
        const char *mention;  // in the error output; nullptr for --help
    } cases[] = {
        {{QStringLiteral("--help")}, 0, nullptr},
        {{QStringLiteral("--router"), QStringLiteral("-h")}, 0, nullptr},
        {{QStringLiteral("--bogus")}, 2, "\"--bogus\""},
        {{QStringLiteral("velmora://open/details/1/3/42"), QStringLiteral("stray")}, 2, "\"stray\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        QProcess run;
        run.setProcessEnvironment(env);
        run.start(QStringLiteral(VELMORA_BIN_DIR "/Velmora"), c.arguments);
        ASSERT_TRUE(run.waitForFinished(30000));
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), c.exitCode);
        const QString usage = QString::fromUtf8(c.mention ? run.readAllStandardError() : run.readAllStandardOutput());
        for (const char *option : {"--router", "--initial-route=", "velmora://open/", "--help"})
            EXPECT_TRUE(usage.contains(QLatin1String(option))) << option << "\n" << usage.toStdString();
        if (c.mention) EXPECT_TRUE(usage.contains(QLatin1String(c.mention))) << usage.toStdString();
    }
}

TEST(CommandLine, TheToolkitsOwnOptionsAndLinksAreKnown) {
    const struct {
        QStringList arguments;
        std::optional<QString> unknown;
    } cases[] = {
        {{}, std::nullopt},
        {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("velmora://open/details/1/3/42")},
         std::nullopt},
        {{QStringLiteral("--qwindowgeometry"), QStringLiteral("800x600"), QStringLiteral("-reverse")}, std::nullopt},
        {{QStringLiteral("https://share.example/details/1/3/42"), QString()}, std::nullopt},
        // A value-taking option at the end has no value: it is not the toolkit's.
        {{QStringLiteral("-platform")}, QStringLiteral("-platform")},
        {{QStringLiteral("--routerx")}, QStringLiteral("--routerx")},
        {{QStringLiteral("file:///etc/passwd")}, QStringLiteral("file:///etc/passwd")},
    };
    for (const auto &c : cases) EXPECT_EQ(Usage::unknownArgument(c.arguments), c.unknown) << c.arguments.join(' ').toStdString();
}

// Every address the usage offers opens a page typed in as it is, with no page it was opened from.
TEST(CommandLine, TheAddressesTheUsageOffersOpenOnTheirOwn) {
    static const QRegularExpression address(QStringLiteral("(?<![\\w/])/[a-z][a-z0-9/]*"));
    const RoutesConfig table;
    int offered = 0;
    for (auto it = address.globalMatch(Usage::text()); it.hasNext();) {
        const QString location = it.next().captured();
        if (location == QLatin1String("/address")) continue;  // the placeholder
        ++offered;
        const RoutesConfig::Target target = table.match(location);
        EXPECT_FALSE(target.isError()) << location.toStdString() << ": " << target.error().toStdString();
    }
    EXPECT_GT(offered, 0);
}
