// Two real starts of the program against the stand-in: the second hands its link to the first
// and ends; the first opens the title 7 seconds later.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <standin/server.h>

#include <QLocalSocket>
#include <QSignalSpy>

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

TEST(SingleInstance, ASecondStartHandsItsLinkToTheRunningClient) {
    standin::Server server;
    ASSERT_GT(server.start(0), 0);
    QTemporaryDir home;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELMORA_HOME"), home.path());
    env.insert(QStringLiteral("VELMORA_BACKEND_URL"), QString::fromStdString(server.apiRoot()));

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(VELMORA_BIN_DIR "/Velmora"), {});
    ASSERT_TRUE(first.waitForStarted());
    // Running once its start-up has told the backend it opened.
    ASSERT_TRUE(waitFor([&] { return trackedEvents(server, "home_open") > 0; }, 60000))
        << first.readAllStandardError().toStdString();

    QProcess second;
    second.setProcessEnvironment(env);
    QElapsedTimer since;
    since.start();
    second.start(QStringLiteral(VELMORA_BIN_DIR "/Velmora"), {QStringLiteral("velmora://open/details/1/3/42")});
    // About a second and a half on a busy machine with sanitizers; the bound leaves room.
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    // The details page sends its event as it opens.
    ASSERT_TRUE(waitFor([&] { return trackedEvents(server, "video_open") == 1; }, 20000));
    EXPECT_GE(since.elapsed(), 6500);
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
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
