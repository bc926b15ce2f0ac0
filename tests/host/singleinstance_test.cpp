// Two real starts of the program against the stand-in: the second hands its link or address to
// the first and ends; the first opens the page at once.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <csignal>
#include <unistd.h>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QProcess>
#include <QTemporaryDir>
#include <standin/server.h>

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTimer>

#include "platform/applinks.h"
#include "platform/fakewindowtofront.h"
#include "platform/platformservices.h"
#include "singleinstance.h"

namespace {

int trackedEvents(const standin::Server &server, const std::string &event) {
    int count = 0;
    for (const auto &entry : server.journal())
        if (entry.path.ends_with("/track-event") && entry.body.find("event=" + event + "&") != std::string::npos) ++count;
    return count;
}

bool waitFor(const std::function<bool()> &done, int limitMs) {
    QElapsedTimer real;
    real.start();
    while (!done()) {
        if (real.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// From the hand-over to the page's first request: the page's building, well short of the 7 seconds
// a link used to wait.
constexpr qint64 kPageBuilt = 5000;

// A client's environment: its own data folder, the stand-in as its backend, no display.
QProcessEnvironment clientEnvironment(const standin::Server &server, const QString &home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELMORA_HOME"), home);
    env.insert(QStringLiteral("VELMORA_BACKEND_URL"), QString::fromStdString(server.apiRoot()));
    return env;
}

void endProcess(QProcess &process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
}

// A running client of its own, in its own data folder, against the stand-in.
class RunningClient {
public:
    explicit RunningClient(standin::Server &server, const QStringList &arguments = {}) : m_server(server) {
        m_env = clientEnvironment(server, m_home.path());
        m_first.setProcessEnvironment(m_env);
        m_first.start(QStringLiteral(VELMORA_BIN_DIR "/Velmora"), arguments);
    }
    ~RunningClient() {
        m_first.kill();
        m_first.waitForFinished();
    }
    // Running once its start-up has told the backend it opened (a fresh data folder shows the
    // intro pages in place of the splash).
    bool ready() {
        return m_first.waitForStarted() && waitFor([&] { return trackedEvents(m_server, "home_open") > 0; }, 60000);
    }
    struct Second {
        int exitCode = -1;
        QString output;
        qint64 endedMs = -1;         // from the second start to its end
        qint64 firstRequestMs = -1;  // from the second start to `request` at the stand-in; -1 when none came
    };
    // A second start with `arguments`; `request` is the first read of the page it should open.
    Second second(const QStringList &arguments, const std::string &request) {
        const int before = request.empty() ? 0 : m_server.requestCount(request);
        QProcess process;
        process.setProcessEnvironment(m_env);
        QElapsedTimer since;
        since.start();
        process.start(QStringLiteral(VELMORA_BIN_DIR "/Velmora"), arguments);
        Second result;
        waitFor(
            [&] {
                if (result.endedMs < 0 && process.state() == QProcess::NotRunning) result.endedMs = since.elapsed();
                if (result.firstRequestMs < 0 && !request.empty() && m_server.requestCount(request) > before)
                    result.firstRequestMs = since.elapsed();
                return result.endedMs >= 0 && (request.empty() || result.firstRequestMs >= 0);
            },
            20000);
        if (process.state() != QProcess::NotRunning && !process.waitForFinished(10000)) return result;
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.output = QString::fromUtf8(process.readAllStandardError() + process.readAllStandardOutput());
        return result;
    }
    bool running() const { return m_first.state() == QProcess::Running; }
    const QProcessEnvironment &environment() const { return m_env; }
    QString errors() { return m_errors += QString::fromUtf8(m_first.readAllStandardError()); }
    // Freezes the window's process, or lets it go on.
    void stop() { ::kill(pid_t(m_first.processId()), SIGSTOP); }
    void resume() { ::kill(pid_t(m_first.processId()), SIGCONT); }

private:
    standin::Server &m_server;
    QTemporaryDir m_home;
    QProcessEnvironment m_env;
    QProcess m_first;
    QString m_errors;
};

// The running window opens a handed-over title at once, not after a wait. The bound is taken from
// the second start's end, which follows the hand-over: the second start's loading of the program
// comes before it and is not the window's, and the page's own building is what remains (about a
// second in a sanitized debug build on a busy machine; the link-forwarding bench measures the
// whole way in any build).
TEST(SingleInstance, ASecondStartHandsItsLinkToTheRunningClientWhichOpensItAtOnce) {
    standin::Server server;
    ASSERT_GT(server.start(0), 0);
    RunningClient client(server);
    ASSERT_TRUE(client.ready()) << client.errors().toStdString();

    const auto opened = client.second({QStringLiteral("velmora://open/details/1/3/42")}, "content_detail");
    EXPECT_EQ(opened.exitCode, 0) << opened.output.toStdString();
    ASSERT_GE(opened.firstRequestMs, 0) << opened.output.toStdString();
    EXPECT_LT(opened.firstRequestMs, opened.endedMs + kPageBuilt) << opened.endedMs;
    EXPECT_TRUE(waitFor([&] { return trackedEvents(server, "video_open") == 1; }, 5000));

    // A link that opens nothing says so where it was given, and no success.
    const auto refused = client.second({QStringLiteral("velmora://open/details/4/3/42")}, {});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.output.contains(QStringLiteral("cannot open velmora://open/details/4/3/42")))
        << refused.output.toStdString();
    EXPECT_FALSE(refused.output.contains(QStringLiteral("opened what was given"))) << refused.output.toStdString();

    // The browser layout is chosen at the start: a window of the other layout says so.
    const auto router = client.second({QStringLiteral("--router")}, {});
    EXPECT_EQ(router.exitCode, 0) << router.output.toStdString();
    EXPECT_TRUE(router.output.contains(QStringLiteral("--router takes effect when it is started anew")))
        << router.output.toStdString();
    EXPECT_TRUE(client.running());
}

// A running window of the desktop layout refuses in words what it cannot open: a title the backend
// does not have, a link it cannot read, another site's link; what of a link it did not read it
// says, and opens the rest.
TEST(SingleInstance, WhatTheRunningWindowCannotOpenIsRefusedInWords) {
    standin::Server server;
    ASSERT_GT(server.start(0), 0);
    RunningClient client(server);
    ASSERT_TRUE(client.ready()) << client.errors().toStdString();

    const struct {
        const char *given;
        int exitCode;
        const char *said;
    } cases[] = {
        {"velmora://open/details/1/1/99999", 2, "cannot open velmora://open/details/1/1/99999: This title is not available."},
        {"velmora://open/details/1/1/-5", 2, "This title is not available."},
        {"--initial-route=/details/1/1/99999", 2, "cannot open /details/1/1/99999: This title is not available."},
        {"velmora://open/details/1/1/abc", 2, "\"abc\" in its path is not a whole number"},
        {"velmora://open/bogus/1/1/7", 2, "There is no page \"bogus\" for links"},
        {"VELMORA://OPEN/DETAILS/1/1/7", 2, "\"DETAILS\" should be \"details\""},
        {"https://evil.example/details/1/1/9", 2, "not those of evil.example"},
        {"velmora://open/details/1/1/9?ref=mail", 0, "its query \"?ref=mail\" was not read"},
        {"https://127.0.0.1/details/1/1/9", 0, "its window opened what was given"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        const auto run = client.second({QString::fromLatin1(c.given)}, {});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QString::fromUtf8(c.said))) << run.output.toStdString();
        EXPECT_EQ(run.output.contains(QStringLiteral("opened what was given")), c.exitCode == 0) << run.output.toStdString();
    }
    EXPECT_TRUE(client.running());
}

// A second start waits for a window that is busy for a moment and says what it opened; of a
// window that does not answer within its bound, or of a title the backend has not answered for,
// it says just that, and no success.
TEST(SingleInstance, ASecondStartWaitsForABusyWindowAndSaysWhatReallyHappened) {
    standin::Server server;
    ASSERT_GT(server.start(0), 0);
    RunningClient client(server);
    ASSERT_TRUE(client.ready()) << client.errors().toStdString();

    // Frozen for a few seconds, then on again: the link opens and that is what is said.
    client.stop();
    QTimer::singleShot(4000, [&] { client.resume(); });
    const auto busy = client.second({QStringLiteral("velmora://open/details/1/1/9")}, "content_detail");
    EXPECT_EQ(busy.exitCode, 0) << busy.output.toStdString();
    EXPECT_TRUE(busy.output.contains(QStringLiteral("its window opened what was given"))) << busy.output.toStdString();
    EXPECT_GE(busy.firstRequestMs, 0);

    // Frozen past the bound: no success, and the window opens the link once it goes on.
    const int before = server.requestCount("content_detail");
    client.stop();
    const auto frozen = client.second({QStringLiteral("velmora://open/details/1/1/10")}, {});
    client.resume();
    EXPECT_EQ(frozen.exitCode, 1) << frozen.output.toStdString();
    EXPECT_TRUE(frozen.output.contains(QStringLiteral("did not answer within 15 seconds"))) << frozen.output.toStdString();
    EXPECT_FALSE(frozen.output.contains(QStringLiteral("opened what was given"))) << frozen.output.toStdString();
    EXPECT_TRUE(waitFor([&] { return server.requestCount("content_detail") > before; }, 20000));

    // The backend holds the title's read: its page is open, and whether the title exists is not
    // known.
    server.setFault("content_detail", standin::Fault::NoAnswer);
    const auto held = client.second({QStringLiteral("velmora://open/details/1/1/11")}, {});
    EXPECT_EQ(held.exitCode, 1) << held.output.toStdString();
    EXPECT_TRUE(held.output.contains(QStringLiteral("cannot say whether it opened velmora://open/details/1/1/11")))
        << held.output.toStdString();
    EXPECT_TRUE(held.output.contains(QStringLiteral("has not said yet"))) << held.output.toStdString();
    server.clearFaults();
    EXPECT_TRUE(client.running());
}

// A fresh start says what it cannot open of what it was given, as a second start would: an
// address without --router opens only when it is a title's.
TEST(SingleInstance, AFreshStartSaysWhatItCannotOpen) {
    standin::Server server;
    ASSERT_GT(server.start(0), 0);
    RunningClient client(server, {QStringLiteral("--initial-route=/bycategory/2"),
                                  QStringLiteral("velmora://open/details/1/1/99999")});
    ASSERT_TRUE(client.ready()) << client.errors().toStdString();
    EXPECT_TRUE(waitFor(
        [&] {
            const QString said = client.errors();
            return said.contains(QStringLiteral("cannot open /bycategory/2: Only the addresses of titles open in this "
                                                "window; start Velmora with --router to open /bycategory/2.")) &&
                   said.contains(QStringLiteral("cannot open velmora://open/details/1/1/99999: This title is not "
                                                "available."));
        },
        30000))
        << client.errors().toStdString();
}

// Every kind of address the route table opens reaches a running window of the browser layout,
// at once; those it cannot open say why on the second start's output.
TEST(SingleInstance, EveryAddressKindHandedToARunningRouterWindowArrives) {
    standin::Server server;
    ASSERT_GT(server.start(0), 0);
    RunningClient client(server, {QStringLiteral("--router")});
    ASSERT_TRUE(client.ready()) << client.errors().toStdString();

    const struct {
        const char *address;
        const char *request;  // the page's first read; nullptr: the address cannot open
        const char *why;
    } cases[] = {
        {"/sections/3/1", "section_detail", nullptr},
        {"/bycategory/1", "content_by_category", nullptr},
        {"/bylanguage/1", "content_by_language", nullptr},
        {"/bychannel/1", "content_by_channel", nullptr},
        {"/bycast/2", "content_by_cast", nullptr},
        {"/details/1/1/1", "content_detail", nullptr},
        {"/details/2/1/3/0", "content_detail", nullptr},
        {"/related/1/1/1", "get_releted_content", nullptr},
        {"/store", nullptr, "opened from"},
        {"/nowhere", nullptr, "no page at the address /nowhere"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        const auto run = client.second({QStringLiteral("--initial-route=") + QString::fromLatin1(c.address)},
                                       c.request ? c.request : std::string());
        if (c.request) {
            EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
            EXPECT_TRUE(run.output.contains(QStringLiteral("opened what was given"))) << run.output.toStdString();
            ASSERT_GE(run.firstRequestMs, 0) << run.output.toStdString();
            EXPECT_LT(run.firstRequestMs, run.endedMs + kPageBuilt) << run.endedMs;
        } else {
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_TRUE(run.output.contains(QString::fromLatin1(c.why))) << run.output.toStdString();
            EXPECT_FALSE(run.output.contains(QStringLiteral("opened what was given"))) << run.output.toStdString();
        }
    }
    // A title link whose id no page can hold is no title, and the second start says so.
    const auto title = client.second({QStringLiteral("velmora://open/details/1/3/4294967298")}, {});
    EXPECT_EQ(title.exitCode, 2) << title.output.toStdString();
    EXPECT_TRUE(title.output.contains(QStringLiteral("This title is not available"))) << title.output.toStdString();
    EXPECT_FALSE(title.output.contains(QStringLiteral("opened what was given"))) << title.output.toStdString();
    // The window has the layout a --router start asks for: nothing to say about it.
    const auto router = client.second({QStringLiteral("--router"), QStringLiteral("--initial-route=/bycategory/1")},
                                      "content_by_category");
    EXPECT_EQ(router.exitCode, 0) << router.output.toStdString();
    EXPECT_FALSE(router.output.contains(QStringLiteral("takes effect"))) << router.output.toStdString();
    EXPECT_TRUE(client.running());
}

// Two plain starts a moment apart with the same data folder: one of them becomes the window and
// the other hands over to it and ends, however close together they come. Each pair starts from a
// fresh folder, as a first start after installing does.
TEST(SingleInstance, TwoStartsCloseTogetherOpenOneWindow) {
    standin::Server server;
    ASSERT_GT(server.start(0), 0);
    constexpr int kPairs = 10;
    for (int pair = 0; pair < kPairs; ++pair) {
        const int gapMs = pair * 200 / (kPairs - 1);
        SCOPED_TRACE(gapMs);
        QTemporaryDir home;
        const int opensBefore = trackedEvents(server, "home_open");
        QProcess starts[2];
        for (QProcess &start : starts) start.setProcessEnvironment(clientEnvironment(server, home.path()));
        starts[0].start(QStringLiteral(VELMORA_BIN_DIR "/Velmora"), {});
        QElapsedTimer gap;
        gap.start();
        while (gap.elapsed() < gapMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        starts[1].start(QStringLiteral(VELMORA_BIN_DIR "/Velmora"), {});
        const auto ended = [&] {
            return int(starts[0].state() == QProcess::NotRunning) + int(starts[1].state() == QProcess::NotRunning);
        };
        // Two windows both tell the backend they opened; one window and a start that handed over
        // shows as one start ended.
        waitFor([&] { return ended() > 0 || trackedEvents(server, "home_open") - opensBefore > 1; }, 60000);
        ASSERT_EQ(ended(), 1) << "windows opened: " << trackedEvents(server, "home_open") - opensBefore;
        QProcess &handedOver = starts[0].state() == QProcess::NotRunning ? starts[0] : starts[1];
        QProcess &window = &handedOver == &starts[0] ? starts[1] : starts[0];
        EXPECT_EQ(handedOver.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(handedOver.exitCode(), 0) << handedOver.readAllStandardError().toStdString();
        EXPECT_TRUE(waitFor([&] { return trackedEvents(server, "home_open") - opensBefore == 1; }, 60000));
        EXPECT_EQ(window.state(), QProcess::Running) << window.readAllStandardError().toStdString();
        for (QProcess &start : starts) endProcess(start);
    }
}

// The desktop entry the install script writes is valid, names the window's class, and makes the
// client the handler of velmora: links: a link opened through the desktop reaches the running
// window. A desktop without xdg-mime cannot be told, and the script says so and fails.
TEST(SingleInstance, TheDesktopEntryOpensALinkInTheRunningWindow) {
    for (const char *tool : {"desktop-file-validate", "xdg-open", "xdg-mime"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << "no " << tool;
    const QString script = QStringLiteral(VELMORA_FIXTURES_DIR "/../../scripts/install-desktop-entry.sh");
    QTemporaryDir user;
    QProcessEnvironment desktop = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                             "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"})
        desktop.remove(QString::fromLatin1(name));
    desktop.insert(QStringLiteral("HOME"), user.path());
    desktop.insert(QStringLiteral("XDG_DATA_HOME"), user.filePath(QStringLiteral(".local/share")));
    desktop.insert(QStringLiteral("XDG_CONFIG_HOME"), user.filePath(QStringLiteral(".config")));
    desktop.insert(QStringLiteral("BUILD_DIR"), QStringLiteral(VELMORA_BIN_DIR "/.."));
    const auto run = [&](const QString &program, const QStringList &arguments, const QProcessEnvironment &env) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        // A group of its own: whatever it starts goes with it if it has to be stopped.
        process.setChildProcessModifier([] { ::setsid(); });
        process.start(program, arguments);
        const bool ended = process.waitForFinished(60000);
        if (!ended && process.processId() > 0) ::kill(-pid_t(process.processId()), SIGKILL);
        const QString output = QString::fromLocal8Bit(process.readAll());
        return std::pair{ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, output};
    };

    // Without xdg-mime: a failure, and no entry that would not open links.
    QTemporaryDir bin;
    for (const char *tool : {"bash", "dirname", "mkdir", "cat", "sed"})
        ASSERT_TRUE(QFile::link(QStandardPaths::findExecutable(QString::fromLatin1(tool)),
                                bin.filePath(QString::fromLatin1(tool))));
    QProcessEnvironment bare = desktop;
    bare.insert(QStringLiteral("PATH"), bin.path());
    const auto [bareCode, bareOutput] = run(QStringLiteral("/bin/bash"), {script}, bare);
    EXPECT_NE(bareCode, 0) << bareOutput.toStdString();
    EXPECT_TRUE(bareOutput.contains(QStringLiteral("xdg-mime"))) << bareOutput.toStdString();

    const auto [code, output] = run(QStringLiteral("/bin/bash"), {script}, desktop);
    ASSERT_EQ(code, 0) << output.toStdString();
    const QString entry = user.filePath(QStringLiteral(".local/share/applications/velmora.desktop"));
    const auto [valid, complaints] = run(QStringLiteral("desktop-file-validate"), {entry}, desktop);
    EXPECT_EQ(valid, 0) << complaints.toStdString();
    EXPECT_TRUE(complaints.trimmed().isEmpty()) << complaints.toStdString();
    QFile written(entry);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().split('\n').contains("StartupWMClass=Velmora"));

    standin::Server server;
    ASSERT_GT(server.start(0), 0);
    RunningClient client(server);
    ASSERT_TRUE(client.ready()) << client.errors().toStdString();
    // The running client's data folder and backend, the desktop's folders.
    QProcessEnvironment opener = client.environment();
    for (const char *name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                             "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"})
        opener.remove(QString::fromLatin1(name));
    for (const char *name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
        opener.insert(QString::fromLatin1(name), desktop.value(QString::fromLatin1(name)));
    // xdg-open hands links to programs only where there is a display; the second start needs none.
    opener.insert(QStringLiteral("DISPLAY"), QStringLiteral(":2147483647"));
    const int before = server.requestCount("content_detail");
    const auto [opened, said] = run(QStringLiteral("xdg-open"), {QStringLiteral("velmora://open/details/1/3/42")}, opener);
    EXPECT_EQ(opened, 0) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("already running: its window opened what was given"))) << said.toStdString();
    EXPECT_TRUE(waitFor([&] { return server.requestCount("content_detail") > before; }, 20000)) << said.toStdString();
    EXPECT_TRUE(client.running());
}

TEST(SingleInstance, EachDataFolderHasItsOwnSocketAndOnlyLinksAreForwarded) {
    EXPECT_NE(SingleInstance::serverName(QStringLiteral("/a")), SingleInstance::serverName(QStringLiteral("/b")));
    EXPECT_EQ(SingleInstance::serverName(QStringLiteral("/a")), SingleInstance::serverName(QStringLiteral("/a")));
    EXPECT_EQ(SingleInstance::linksIn({QStringLiteral("--verbose"), QStringLiteral("velmora://open/details/1/3/42"),
                                       QStringLiteral("https://share.example/details/1/3/42"),
                                       QStringLiteral("file:///etc/passwd"), QStringLiteral("/tmp/x")}),
              (QStringList{QStringLiteral("velmora://open/details/1/3/42"),
                           QStringLiteral("https://share.example/details/1/3/42")}));
}

// What arrives on the socket is anybody's text: each line is handed on as it is (the link reader
// judges it), an overlong line is dropped, and a sender that never stops is cut off.
TEST(SingleInstance, TheSocketHandsOnLinesAndCutsOffAFlood) {
    QTemporaryDir data;
    auto front = std::make_unique<platform::FakeWindowToFront>();
    platform::FakeWindowToFront *raised = front.get();
    platform::PlatformServices::setWindowToFront(std::move(front));
    platform::PlatformServices::setAppLinks(std::make_unique<platform::AppLinks>());
    platform::AppLinks &links = platform::PlatformServices::appLinks();
    links.listen();
    QSignalSpy received(&links, &platform::AppLinks::linkReceived);

    SingleInstance running(data.path());
    ASSERT_TRUE(running.listen());
    QLocalSocket sender;
    sender.connectToServer(SingleInstance::serverName(data.path()));
    ASSERT_TRUE(sender.waitForConnected(2000));
    sender.write("not a link\n" + QByteArray(3000, 'x') + "\nvelmora://open/details/1/3/42\n");
    ASSERT_TRUE(waitFor([&] { return received.size() == 2; }, 5000));
    EXPECT_EQ(received.at(0).at(0).toString(), QStringLiteral("not a link"));
    EXPECT_EQ(received.at(1).at(0).toString(), QStringLiteral("velmora://open/details/1/3/42"));
    EXPECT_EQ(raised->activations, 1);

    sender.write(QByteArray(64 * 1024, 'y'));
    EXPECT_TRUE(waitFor([&] { return sender.state() == QLocalSocket::UnconnectedState; }, 5000));
    EXPECT_EQ(received.size(), 2);
    platform::PlatformServices::reset();
}

}  // namespace

namespace {

// What the running client says back, line by line, once `count` answers other than "wait" came.
QList<QByteArray> answersOn(QLocalSocket &sender, int count) {
    QList<QByteArray> answers;
    QByteArray received;
    waitFor(
        [&] {
            received += sender.readAll();
            qsizetype end;
            while ((end = received.indexOf('\n')) >= 0) {
                const QByteArray line = received.left(end);
                received.remove(0, end + 1);
                if (line != "wait") answers << line;
            }
            return answers.size() >= count;
        },
        10000);
    return answers;
}

}  // namespace

// The running client answers each line in the order it came, whenever each link's handling
// knows what became of it, and says it is still at it meanwhile.
TEST(SingleInstance, AnswersFollowTheOrderOfTheLinesWhateverOrderTheyAreKnownIn) {
    QTemporaryDir data;
    platform::PlatformServices::setWindowToFront(std::make_unique<platform::FakeWindowToFront>());
    platform::PlatformServices::setAppLinks(std::make_unique<platform::AppLinks>());
    platform::AppLinks &links = platform::PlatformServices::appLinks();
    links.listen();
    QList<quint64> tickets;
    QObject::connect(&links, &platform::AppLinks::linkReceived, &links, [&](const QString &link, quint64 ticket) {
        // A link refused by its form is answered while it is delivered.
        if (link == QLatin1String("bad")) links.settle(ticket, platform::AppLinks::Outcome::Refused, QStringLiteral("no"));
        else tickets << ticket;
    });

    SingleInstance running(data.path());
    ASSERT_TRUE(running.listen());
    QLocalSocket sender;
    sender.connectToServer(SingleInstance::serverName(data.path()));
    ASSERT_TRUE(sender.waitForConnected(2000));
    sender.write("first\nbad\nthird\n--router\n");
    ASSERT_TRUE(waitFor([&] { return tickets.size() == 2; }, 5000));
    // Nothing can be said before the first is known, only that the window is at it.
    QByteArray meanwhile;
    EXPECT_TRUE(waitFor([&] { return (meanwhile += sender.readAll()).contains('\n'); }, 5000));
    EXPECT_EQ(meanwhile, "wait\n");
    links.settle(tickets[1], platform::AppLinks::Outcome::Unconfirmed, QStringLiteral("not yet"));
    links.settle(tickets[0], platform::AppLinks::Outcome::Opened, QStringLiteral("its query was not read"));
    EXPECT_EQ(answersOn(sender, 4), (QList<QByteArray>{"ok its query was not read", "refused no", "unsure not yet",
                                                       "refused --router takes effect when it is started anew."}));
    platform::PlatformServices::reset();
}
