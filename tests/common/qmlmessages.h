#pragma once
// Fails a test during which the QML engine reported an error or a warning: a TypeError or
// ReferenceError, a delegate that could not be made, a binding loop, a call of something that is
// not a function, a read through null... Each of these is a control that silently does nothing in
// the viewer's window, so no test may pass over one. Installed once by every test entry point.
//
// A test that provokes such a message on purpose says so for its own span:
//   testsupport::ExpectedQmlMessage expected(QStringLiteral("Cannot open: missing.qml"));
#include <gtest/gtest.h>

#include <QMessageLogContext>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace testsupport {

namespace qmlmessages {

// Qt's own messages that look like faults but are not ours, by exact text, each with its reason.
inline const QStringList &harmless() {
    static const QStringList texts{
    };
    return texts;
}

inline bool looksLikeQmlFault(const QString &message) {
    static const QStringList phrases{
        QStringLiteral("TypeError"),
        QStringLiteral("ReferenceError"),
        QStringLiteral("Cannot create delegate"),
        QStringLiteral("destroyed during incubation"),
        QStringLiteral("Binding loop detected"),
        QStringLiteral("is not a function"),
        QStringLiteral("of null"),
        QStringLiteral("of undefined"),
        QStringLiteral("Unable to assign"),
        QStringLiteral("is not defined"),
        // An effect whose shader or texture is missing is not drawn.
        QStringLiteral("ShaderEffect"),
        QStringLiteral("qUncompress"),
    };
    for (const QString &phrase : phrases)
        if (message.contains(phrase)) return true;
    return false;
}

struct Watch {
    QMutex mutex;
    QStringList seen;
    QStringList expected;
    QtMessageHandler previous = nullptr;
};

inline Watch &watch() {
    static Watch instance;
    return instance;
}

inline void handler(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    Watch &w = watch();
    // The engine reports a delegate it could not make at info level (qmlInfo), the rest as warnings.
    if (type != QtDebugMsg && looksLikeQmlFault(message) &&
        !harmless().contains(message)) {
        QMutexLocker lock(&w.mutex);
        bool wanted = false;
        for (const QString &e : w.expected) wanted = wanted || message.contains(e);
        if (!wanted) w.seen << message;
    }
    if (w.previous) w.previous(type, context, message);
    else std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// Clears what was seen as each test starts, and fails the test that saw something.
class Listener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override {
        QMutexLocker lock(&watch().mutex);
        watch().seen.clear();
    }
    void OnTestEnd(const ::testing::TestInfo &) override {
        QStringList seen;
        {
            QMutexLocker lock(&watch().mutex);
            seen.swap(watch().seen);
        }
        for (const QString &message : seen) ADD_FAILURE() << "the QML engine reported: " << message.toStdString();
    }
};

}  // namespace qmlmessages

// Called by each test entry point after InitGoogleTest.
inline void watchQmlMessages() {
    qmlmessages::watch().previous = qInstallMessageHandler(qmlmessages::handler);
    ::testing::UnitTest::GetInstance()->listeners().Append(new qmlmessages::Listener);
}

// For its lifetime, messages containing `text` are expected and fail nothing.
class ExpectedQmlMessage {
public:
    explicit ExpectedQmlMessage(QString text) : m_text(std::move(text)) {
        QMutexLocker lock(&qmlmessages::watch().mutex);
        qmlmessages::watch().expected << m_text;
    }
    ~ExpectedQmlMessage() {
        QMutexLocker lock(&qmlmessages::watch().mutex);
        qmlmessages::watch().expected.removeOne(m_text);
    }
    ExpectedQmlMessage(const ExpectedQmlMessage &) = delete;
    ExpectedQmlMessage &operator=(const ExpectedQmlMessage &) = delete;

private:
    QString m_text;
};

}  // namespace testsupport
