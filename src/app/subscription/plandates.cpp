/*
 * Turns date text into moments, and reads the application clock for comparing against them.
 */
#include "subscription/plandates.h"

#include <QRegularExpression>

#include "core/clock.h"

namespace plandates {

std::optional<QDateTime> parse(const QString &text) {
    static const QRegularExpression shape(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?:[T ](.+))?$"));
    const QString trimmed = text.trimmed();
    const QRegularExpressionMatch match = shape.match(trimmed);
    if (!match.hasMatch()) return std::nullopt;
    // The pattern checks only digit counts: "2026-02-30" fits it but is rejected here as no
    // calendar day.
    const QDate date = QDate::fromString(match.captured(1), Qt::ISODate);
    if (!date.isValid()) return std::nullopt;
    if (match.captured(2).isEmpty()) return date.startOfDay();
    // Rebuilt with "T", since the text may separate the time with a space.
    const QDateTime moment =
        QDateTime::fromString(match.captured(1) + QLatin1Char('T') + match.captured(2), Qt::ISODateWithMs);
    if (!moment.isValid()) return std::nullopt;
    return moment;
}

QDateTime now() { return QDateTime::fromMSecsSinceEpoch(core::Clock::instance().nowMs()); }

}  // namespace plandates
