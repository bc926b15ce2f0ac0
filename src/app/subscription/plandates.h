#pragma once
// Reading the dates of plans and transactions.
#include <QDateTime>
#include <QString>
#include <optional>

namespace plandates {

// An ISO 8601 date ("2026-12-16", the start of that day) or date-time, the time after "T" or a
// space; local time unless the text names a zone. Nothing when the text is no such date.
std::optional<QDateTime> parse(const QString &text);

// The current time of the application clock.
QDateTime now();

}  // namespace plandates
