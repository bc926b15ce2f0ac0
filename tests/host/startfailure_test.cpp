#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

// A step before the first screen that fails ends the program with its name, not an empty window.
TEST(HostStart, AStoreThatCannotOpenEndsTheProgramNamingTheStep) {
    QTemporaryDir dir;
    // A file where the data folder should be: nothing can be created below it.
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QProcess program;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELMORA_HOME"), blocked);
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VELMORA_BIN_DIR "/Velmora"), {});
    ASSERT_TRUE(program.waitForFinished(15000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_THAT(program.readAllStandardError().toStdString(), testing::HasSubstr("start-up failed at step local store"));
}
