#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTimer>

#include "hostwindow.h"
#include "utils/assets.h"

TEST(HostWindow, OpensTheRootAndQuitsWhenClosed) {
    Assets::setDataFolder(QStringLiteral(VELMORA_BIN_DIR "/data"));
    HostWindow window;
    ASSERT_TRUE(window.load());
    EXPECT_EQ(window.title(), QStringLiteral("Velmora"));
    EXPECT_EQ(window.position(), QPoint(10, 10));
    EXPECT_EQ(window.size(), QSize(1280, 720));
    ASSERT_NE(window.rootObject(), nullptr);
    EXPECT_EQ(window.rootObject()->objectName(), QStringLiteral("appRoot"));

    window.show();
    EXPECT_EQ(window.rootObject()->width(), 1280);
    QTimer::singleShot(50, &window, &QWindow::close);
    EXPECT_EQ(QGuiApplication::exec(), 0);
    EXPECT_FALSE(window.isVisible());
}

TEST(HostWindow, TheDataFolderLiesBesideTheProgramWhateverTheWorkingFolder) {
    Assets::setDataFolder(QString());
    EXPECT_EQ(Assets::dataFolder(), QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data")));

    // The program itself, started from another folder, finds its texts and stays up.
    QTemporaryDir elsewhere;
    QProcess program;
    program.setWorkingDirectory(elsewhere.path());
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELMORA_HOME"), elsewhere.path());
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VELMORA_BIN_DIR "/Velmora"), {});
    ASSERT_TRUE(program.waitForStarted());
    EXPECT_FALSE(program.waitForFinished(3000)) << program.readAllStandardError().toStdString();
    program.kill();
    program.waitForFinished();
}
