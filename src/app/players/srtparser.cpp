/*
 * Turns subtitle text into a list of cues in one forward pass over its lines. The byte overload
 * decodes and hands over to the string overload, which evens out line ends and then looks for a
 * timing line, alone or right after a number line. The lines below it, up to a blank line or the
 * next cue, become the text with markup stripped. Lines that fit nowhere are stepped over, so bad
 * input yields fewer entries, not an error.
 */
#include "players/srtparser.h"

#include <QRegularExpression>
#include <optional>

namespace {

struct Timing {
    qint64 start;
    qint64 end;
};

qint64 fractionMs(QStringView digits) {
    // "5" is half a second, "05" five hundredths, "005" five thousandths.
    QString padded = digits.left(3).toString();
    while (padded.size() < 3) padded.append(QLatin1Char('0'));
    return padded.toLongLong();
}

// The pattern has no end anchor, so text after the second time is ignored. Groups 1 to 4 hold the
// start, 5 to 8 the end: 00:01:02,5 gives 62 seconds, then 62500 ms.
std::optional<Timing> readTiming(const QString &line) {
    static const QRegularExpression timing(QStringLiteral(
        R"(^\s*(\d{1,3}):(\d{1,2}):(\d{1,2})(?:[,.](\d{1,3}))?\s*-->\s*(\d{1,3}):(\d{1,2}):(\d{1,2})(?:[,.](\d{1,3}))?)"));
    const QRegularExpressionMatch m = timing.match(line);
    if (!m.hasMatch()) return std::nullopt;
    const auto at = [&](int first) {
        return ((m.capturedView(first).toLongLong() * 60 + m.capturedView(first + 1).toLongLong()) * 60 +
                m.capturedView(first + 2).toLongLong()) * 1000 +
               fractionMs(m.capturedView(first + 3));
    };
    return Timing{at(1), at(5)};
}

bool isNumber(const QString &line) {
    const QString t = line.trimmed();
    // At most nine digits, so toInt() in parse() cannot overflow.
    if (t.isEmpty() || t.size() > 9) return false;
    for (QChar c : t)
        if (!c.isDigit()) return false;
    return true;
}

QString plainText(const QStringList &lines) {
    static const QRegularExpression tags(QStringLiteral(R"(<[^<>]*>|\{\\[^{}]*\})"));
    QStringList kept;
    for (QString line : lines) {
        line.remove(tags);
        kept.append(line.trimmed());
    }
    return kept.join(QLatin1Char('\n')).trimmed();
}

}  // namespace

QList<SrtEntry> SrtParser::parse(const QByteArray &utf8) {
    if (utf8.size() > kMaxBytes) return {};
    return parse(QString::fromUtf8(utf8));
}

QList<SrtEntry> SrtParser::parse(const QString &input) {
    if (input.size() > kMaxBytes) return {};
    QString text = input;
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    // CRLF goes first: replacing single CRs before it would make two line ends of each, and the
    // blank line would cut off the cue's text.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));

    QList<SrtEntry> entries;
    int lastNumber = 0;
    qsizetype i = 0;
    const auto timingAt = [&](qsizetype k) { return k < lines.size() ? readTiming(lines[k]) : std::nullopt; };
    while (i < lines.size()) {
        std::optional<int> number;
        std::optional<Timing> timing = timingAt(i);
        if (!timing && isNumber(lines[i])) {
            timing = timingAt(i + 1);
            if (timing) {
                number = lines[i].trimmed().toInt();
                ++i;
            }
        }
        if (!timing) {
            ++i;  // blank, or a line that belongs to no cue
            continue;
        }
        ++i;
        QStringList body;
        while (i < lines.size() && !lines[i].trimmed().isEmpty()) {
            // A cue that runs into the next one without a blank line ends there.
            if (readTiming(lines[i]) || (isNumber(lines[i]) && timingAt(i + 1))) break;
            body.append(lines[i]);
            ++i;
        }
        // The body is already consumed, so a cue that ends before it starts is dropped whole, and
        // its number leaves lastNumber alone.
        if (timing->end < timing->start) continue;
        const int n = number.value_or(lastNumber + 1);
        lastNumber = n;
        entries.append(SrtEntry{n, timing->start, timing->end, plainText(body)});
    }
    return entries;
}
