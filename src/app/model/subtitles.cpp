/*
 * Finds the subtitle entries due at a playback position, and gives entries a hash and a readable
 * form whose times come from durationText.
 */
#include "model/subtitles.h"

#include <QHash>

// Reads the same four members that == compares, so equal entries hash alike.
size_t Subtitle::hashCode() const {
    return qHash(index) ^ qHash(qint64(start.count())) ^ qHash(qint64(end.count())) ^ qHash(text);
}

QString Subtitle::toString() const {
    // The last three values go in through one arg call, so a "%1" inside the subtitle text is not
    // taken for a placeholder.
    return QStringLiteral("Subtitle(index: %1, start: %2, end: %3, text: %4)")
        .arg(index)
        .arg(durationText(start), durationText(end), text);
}

QList<Subtitle> Subtitles::getByPosition(std::chrono::microseconds position) const {
    QList<Subtitle> shown;
    for (const std::optional<Subtitle> &s : subtitles) {
        // Absent entries are skipped. Of two entries that meet at 3 s, both are returned at
        // exactly 3 s.
        if (s && s->start <= position && s->end >= position) shown.push_back(*s);
    }
    return shown;
}

QString durationText(std::chrono::microseconds d) {
    // Negative durations keep their sign in front; counting in unsigned avoids overflow at the minimum.
    const bool negative = d.count() < 0;
    // For -1500000 this gives 1500000, which prints as "-0:00:01.500000".
    const quint64 us = negative ? 0 - quint64(d.count()) : quint64(d.count());
    // Hours are not wrapped at 24: 25 hours print as "25:00:00.000000".
    const quint64 hours = us / 3'600'000'000ULL;
    const quint64 minutes = us / 60'000'000ULL % 60;
    const quint64 seconds = us / 1'000'000ULL % 60;
    const quint64 micros = us % 1'000'000ULL;
    return QStringLiteral("%1%2:%3:%4.%5")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(micros, 6, 10, QLatin1Char('0'));
}
