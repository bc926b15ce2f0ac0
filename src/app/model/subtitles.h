#pragma once
// The timed subtitle track of the running player.
#include <QList>
#include <QString>
#include <chrono>
#include <optional>

// One timed entry of a subtitle file.
struct Subtitle final {
    int index = 0;
    std::chrono::microseconds start{0};
    std::chrono::microseconds end{0};
    QString text;

    bool operator==(const Subtitle &) const = default;
    size_t hashCode() const;
    // "Subtitle(index: 1, start: 0:00:01.500000, end: 0:00:03.000000, text: ...)"
    QString toString() const;
};

inline size_t qHash(const Subtitle &s, size_t = 0) { return s.hashCode(); }

struct Subtitles {
    QList<std::optional<Subtitle>> subtitles;  // an element may be absent

    bool isEmpty() const { return subtitles.isEmpty(); }
    bool isNotEmpty() const { return !isEmpty(); }
    // The present entries shown at `position` (both bounds inclusive), in track order.
    QList<Subtitle> getByPosition(std::chrono::microseconds position) const;
};

// A duration as hours:minutes:seconds with six decimals of the second ("0:00:01.500000").
QString durationText(std::chrono::microseconds d);
