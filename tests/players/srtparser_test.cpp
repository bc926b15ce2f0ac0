/*
 * Checks SrtParser::parse on fixture files with differing line endings and damaged cues, on bytes
 * that hold no cue, and on input above the size cap. The file cases share one parameterised test
 * that compares whole cue lists, so numbers, times, text and order must all match.
 */
#include <gtest/gtest.h>

#include "common/testsupport.h"
#include "players/srtparser.h"

// Shown in failure messages.
void PrintTo(const SrtEntry &e, std::ostream *os) {
    *os << e.number << " " << e.startMs << "-" << e.endMs << " \"" << e.text.toStdString() << "\"";
}

namespace {

struct FileCase {
    const char *file;
    QList<SrtEntry> expected;
};

class SrtFiles : public ::testing::TestWithParam<FileCase> {};

}  // namespace

TEST_P(SrtFiles, ReadsEveryCueItCanAndSkipsTheRest) {
    EXPECT_EQ(SrtParser::parse(testsupport::fixture(QStringLiteral("srt/") + QString::fromUtf8(GetParam().file))),
              GetParam().expected);
}

// Times are in milliseconds, so 3600000 is one hour. The malformed file also shows that a cue with
// empty text is kept and that a text line made of digits, "1984", stays text.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, SrtFiles,
    ::testing::Values(
        FileCase{"crlf_bom.srt",
                 {{1, 1000, 2000, "First line\nSecond line"}, {2, 3500, 4250, "Slanted and bright"}}},
        FileCase{"cr.srt", {{1, 0, 1000, "Old Mac line ends"}}},
        FileCase{"malformed.srt",
                 {{7, 1500, 2750, "Top line"},
                  {8, 5000, 6000, "no number"},
                  {9, 7000, 8000, "ran into the next"},
                  {13, 10000, 11000, ""},
                  {15, 3600000, 3601000, "1984"}}}),
    [](const auto &info) {
        // GoogleTest accepts no dots in a parameter name, so "crlf_bom.srt" becomes "crlf_bom".
        std::string name = info.param.file;
        name.erase(name.find('.'));
        return name;
    });

TEST(SrtParser, NothingReadableGivesNoCuesWithoutThrowing) {
    // The last case passes its length because it starts with a zero byte, which would otherwise
    // end the string at once.
    const QByteArray cases[] = {"", "\xef\xbb\xbf", "\n\n\n", "not a subtitle file at all",
                                "1\n00:00:01,000 -->\nhalf a timing", QByteArray("\x00\xff\xfe", 3)};
    for (const QByteArray &bytes : cases) EXPECT_TRUE(SrtParser::parse(bytes).isEmpty()) << bytes.toStdString();
}

TEST(SrtParser, AFileOverTheCapIsNoTrack) {
    QByteArray cue = "1\n00:00:01,000 --> 00:00:02,000\nline\n\n";
    QByteArray big;
    // The loop stops at the first size above the cap, at most one cue past it, so this reservation
    // covers the whole text.
    big.reserve(SrtParser::kMaxBytes + cue.size());
    while (big.size() <= SrtParser::kMaxBytes) big += cue;
    EXPECT_TRUE(SrtParser::parse(big).isEmpty());
    // The same cue parses on its own, which ties the empty result above to the size and not to the
    // content.
    EXPECT_EQ(SrtParser::parse(cue).size(), 1);
}
