#pragma once
// When a rental counts: the one rule the detail pages, the play check, the download button and
// the rented-titles list read a rental's end by.
#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace Utils {

// The moment a rental ends: an ISO date (its first instant) or date-time, local time when the text
// names no zone. Invalid when the text is empty or unreadable.
QDateTime rentEnd(const QString &rentExpiryDate);
// The rented flag as the client acts on it: a rental whose end has passed is no rental, so the
// title is offered for rent again (page, play check, download). A rental without a readable end
// counts as the backend reports it.
qint64 rentBuyNow(qint64 rentBuy, const QString &rentExpiryDate);
qint64 rentBuyNow(const std::optional<qint64> &rentBuy, const std::optional<QString> &rentExpiryDate);

}  // namespace Utils
