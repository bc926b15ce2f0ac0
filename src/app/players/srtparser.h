#pragma once
// A reader of SubRip (.srt) subtitle files, lenient the way subtitle files in the wild need:
// a byte-order mark, CRLF or CR line ends, a missing cue number, "," or "." before the
// milliseconds, several text lines per cue, runs of blank lines. Markup (<i>, <font ...>,
// {\an8}) is dropped so the text shows as plain text. It never throws: what cannot be read is
// skipped.
#include <QByteArray>
#include <QList>
#include <QString>

struct SrtEntry {
    int number = 0;
    qint64 startMs = 0;
    qint64 endMs = 0;
    QString text;
    bool operator==(const SrtEntry &) const = default;
};

class SrtParser {
public:
    // Larger files are no subtitle track: nothing is read from them.
    static constexpr qsizetype kMaxBytes = 8 * 1024 * 1024;

    static QList<SrtEntry> parse(const QByteArray &utf8);
    static QList<SrtEntry> parse(const QString &text);
};
