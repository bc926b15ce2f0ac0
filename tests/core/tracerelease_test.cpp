/*
 * Checks that a TRACE built with VELMORA_NO_TRACE writes no line and does not evaluate its
 * argument, even with the logging category switched on.
 */
#include <gtest/gtest.h>

// This file is compiled as a release build compiles every trace site.
#define VELMORA_NO_TRACE
#include "core/trace.h"

namespace {
QStringList g_lines;
void captureLine(QtMsgType, const QMessageLogContext &, const QString &message) { g_lines << message; }
}  // namespace

TEST(TraceRelease, TraceSitesWriteAndEvaluateNothing) {
    QLoggingCategory::setFilterRules(QStringLiteral("velmora.trace.debug=true"));
    g_lines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureLine);
    int evaluated = 0;
    // Counts its calls, so the zero below shows that the macro dropped the argument expression and
    // not just its output.
    const auto userId = [&] { ++evaluated; return QStringLiteral("42"); };
    TRACE("user_id", userId());
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    EXPECT_TRUE(g_lines.isEmpty()) << g_lines.join('\n').toStdString();
    EXPECT_EQ(evaluated, 0);
}
