// The values the client builds itself: player and share requests, rent-store tabs, the options
// menu entries and the running subtitle track.
#include <gtest/gtest.h>

#include <QSet>

#include "model/optionitem.h"
#include "model/playermodel.h"
#include "model/sharemodel.h"
#include "model/subtitles.h"
#include "model/typemodel.h"

using namespace std::chrono_literals;

namespace {

// Both sides go through nlohmann::json, which sorts object keys, so a difference in key order
// cannot fail a test. An expected text that is not valid JSON throws here rather than comparing
// unequal.
bool sameMeaning(const rec::Json &a, std::string_view b) {
    return nlohmann::json::parse(a.dump()) == nlohmann::json::parse(b);
}

}  // namespace

// The parts left unset fall into three groups: numbers and flags come out as 0 or false, plain
// texts as "", and the optional parts as null. The expected object holds 25 keys, so a key added
// to or dropped from the request fails the comparison.
TEST(PlayerModel, VideoRequestWritesAbsentPartsAsNullAndAnEmptyEpisodeList) {
    PlayerModel m;
    m.playType = QStringLiteral("Video");
    m.videoId = 12;
    m.videoTitle = QStringLiteral("Title");
    m.videoType = 1;
    m.typeId = 3;
    m.stopTime = 4500;
    m.isPremium = 1;
    m.videoUrl = QStringLiteral("https://cdn.example/v320.mp4");
    m.uploadType = QStringLiteral("server_video");
    EXPECT_TRUE(sameMeaning(m.toJson(), R"({
        "playType": "Video", "videoId": 12, "isLive": false, "videoTitle": "Title", "videoType": 1,
        "subVideoType": 0, "typeId": 3, "episodeId": 0, "stopTime": 4500, "isPremium": 1, "isBuy": 0,
        "isRent": 0, "rentBuy": 0, "videoUrl": "https://cdn.example/v320.mp4", "trailerUrl": "",
        "uploadType": "server_video", "videoThumb": "", "securityKey": "", "securityIVKey": null,
        "currentEpiPos": 0, "episodeList": [], "cipherMediaDetails": null, "embedUrl": null,
        "embedHtml": null, "webHeaders": null})"));
}

TEST(PlayerModel, ShowRequestWritesItsEpisodesGrantAndEmbedParts) {
    PlayerModel m;
    m.playType = QStringLiteral("Show");
    // A present but null QString must come out as "", unlike the unset member of the previous
    // test, which comes out as null. Presence decides, not content.
    m.securityIVKey = QString();
    episodebyseasonmodel::Result episode;
    episode.id = 7;
    episode.stopTime = 10;
    m.episodeList = QList<episodebyseasonmodel::Result>{episode};
    m.currentEpiPos = 0;
    m.cipherMediaDetails = vdociphermodel::Result{QStringLiteral("o"), QStringLiteral("p"), std::nullopt};
    m.embedUrl = QStringLiteral("https://player.example/embed/1");
    // An empty map is still a present one, so it is written as {} and not as null.
    m.webHeaders = QMap<QString, QString>{};
    const rec::Json j = m.toJson();
    // The same 25 keys as in the request with nothing optional set: filling the optional parts
    // changes values, not the key set.
    EXPECT_EQ(j.size(), 25u);
    EXPECT_EQ(j["securityIVKey"], "");
    ASSERT_EQ(j["episodeList"].size(), 1u);
    EXPECT_EQ(j["episodeList"][0]["id"], 7);
    // The episode sets just two members, yet all its 33 keys are written.
    EXPECT_EQ(j["episodeList"][0].size(), 33u);
    EXPECT_TRUE(sameMeaning(j["cipherMediaDetails"], R"({"otp": "o", "playbackInfo": "p", "message": null})"));
    EXPECT_EQ(j["embedUrl"], "https://player.example/embed/1");
    EXPECT_EQ(j["webHeaders"], rec::Json::object());
}

TEST(ShareModel, WritesItsSixKeys) {
    // Aggregate initialisation goes by position, so the distinct numbers 5, 2, 0 and 9 show a
    // reordered member as a value under the wrong key.
    ShareModel s{QStringLiteral("details"), QStringLiteral("T"), 5, 2, 0, 9};
    EXPECT_TRUE(sameMeaning(s.toJson(), R"({"newpage": "details", "videotitle": "T", "videoid": 5, "videotype": 2,
                                         "subvideotype": 0, "typeid": 9})"));
}

TEST(RentStoreTab, WritesItsFourKeys) {
    EXPECT_TRUE(sameMeaning(typemodel::Result{1, QStringLiteral("Video"), 1, 0}.toJson(),
                         R"({"id": 1, "name": "Video", "type": 1, "isHome": 0})"));
    // In an unset tab the name and type are null while id and isHome are 0, so the two pairs are
    // not interchangeable for a reader of this JSON.
    EXPECT_TRUE(sameMeaning(typemodel::Result{}.toJson(), R"({"id": 0, "name": null, "type": null, "isHome": 0})"));
}

namespace {

Subtitle entry(int index, std::chrono::microseconds start, std::chrono::microseconds end, const char *text) {
    return Subtitle{index, start, end, QString::fromUtf8(text)};
}

// Reduces a lookup result to its index numbers in the order returned, so the comparison checks
// which entries are shown, how many, and in what order.
QList<int> indexes(const QList<Subtitle> &list) {
    QList<int> out;
    for (const Subtitle &s : list) out.push_back(s.index);
    return out;
}

}  // namespace

TEST(Subtitles, LookupAtAPosition) {
    // 1: 1s..3s, 2: 5s..8s, 3 overlaps 2: 7s..9s; an absent element between them.
    const Subtitles track{{entry(1, 1s, 3s, "a"), std::nullopt, entry(2, 5s, 8s, "b"), entry(3, 7s, 9s, "c")}};
    struct Case {
        std::chrono::microseconds at;
        QList<int> shown;
    };
    // Both ends of an entry are inclusive, and the cases step one microsecond across them. At 8s
    // entry 2 is at its end and entry 3 already runs, giving {2, 3}; at 8s + 1us only 3 is left.
    // The absent element is skipped wherever the position lies.
    for (const Case &c : {Case{0s, {}}, Case{1s - 1us, {}}, Case{1s, {1}}, Case{2s, {1}}, Case{3s, {1}},
                          Case{3s + 1us, {}}, Case{4s, {}}, Case{5s, {2}}, Case{7s, {2, 3}}, Case{8s, {2, 3}},
                          Case{8s + 1us, {3}}, Case{9s, {3}}, Case{9s + 1us, {}}, Case{1h, {}}}) {
        EXPECT_EQ(indexes(track.getByPosition(c.at)), c.shown) << c.at.count() << "us";
    }
    EXPECT_TRUE(track.isNotEmpty());
}

TEST(Subtitles, EmptyTrack) {
    const Subtitles track;
    EXPECT_TRUE(track.isEmpty());
    EXPECT_FALSE(track.isNotEmpty());
    EXPECT_TRUE(track.getByPosition(0s).isEmpty());
}

TEST(Subtitle, EqualityHashAndTextForm) {
    const Subtitle a = entry(1, 1500ms, 3s, "Hi");
    const Subtitle same = entry(1, 1500ms, 3s, "Hi");
    EXPECT_EQ(a, same);
    EXPECT_EQ(qHash(a), qHash(same));
    EXPECT_NE(a, entry(1, 1500ms, 3s, "Ho"));
    EXPECT_NE(a, entry(2, 1500ms, 3s, "Hi"));
    EXPECT_NE(a, entry(1, 1500ms, 4s, "Hi"));
    EXPECT_NE(a, Subtitle{});
    // Needs equality and qHash to agree: two equal entries with different hashes could both stay
    // in the set.
    EXPECT_EQ(QSet<Subtitle>({a, same}).size(), 1);
    EXPECT_EQ(a.toString(), QStringLiteral("Subtitle(index: 1, start: 0:00:01.500000, end: 0:00:03.000000, text: Hi)"));
    // Hours are not padded, minutes and seconds take two digits and the fraction six, so 4us
    // becomes .000004. A negative length carries one leading minus, and 25h stays 25 hours instead
    // of wrapping into days.
    EXPECT_EQ(durationText(1h + 2min + 3s + 4us), QStringLiteral("1:02:03.000004"));
    EXPECT_EQ(durationText(-1500ms), QStringLiteral("-0:00:01.500000"));
    EXPECT_EQ(durationText(25h), QStringLiteral("25:00:00.000000"));
}

TEST(OptionItem, EqualOnlyWithTheSameAction) {
    int taps = 0;
    const OptionItem::Action quality = OptionItem::action([&taps] { ++taps; });
    const OptionItem a{quality, QString::fromLatin1(OptionItem::kVideoCollectionIcon), QStringLiteral("Quality"),
                       std::nullopt};
    const OptionItem copy = a;
    // This action does the same as the first one but comes from its own action() call. Entries
    // compare by which action they hold, not by what it does, so this one must differ from a.
    const OptionItem otherAction{OptionItem::action([&taps] { ++taps; }), a.iconData, a.title, std::nullopt};
    OptionItem withSubtitle = a;
    withSubtitle.subtitle = QStringLiteral("720p");

    EXPECT_EQ(a, copy);
    EXPECT_EQ(qHash(a), qHash(copy));
    EXPECT_NE(a, otherAction);
    EXPECT_NE(a, withSubtitle);
    EXPECT_NE(a, OptionItem{});

    // The copy holds the same action as the original, so tapping it raises the shared counter to
    // 1.
    copy.tap();
    EXPECT_EQ(taps, 1);
    // An entry without an action, or with an empty one, does nothing.
    EXPECT_NO_THROW(OptionItem{}.tap());
    EXPECT_NO_THROW((OptionItem{OptionItem::action(nullptr), a.iconData, a.title, std::nullopt}.tap()));
    EXPECT_EQ(taps, 1);
    // The text between these two parts is an address that changes from run to run, so only the
    // start and the end are compared.
    EXPECT_TRUE(a.toString().startsWith(QStringLiteral("OptionItem(onTap: Action@0x")));
    EXPECT_TRUE(a.toString().endsWith(QStringLiteral(", iconData: video_collection, title: Quality, subtitle: null)")));
}
