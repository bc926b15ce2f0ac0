/*
 * Pins down how download, season and episode records are turned into bytes and maps, and how they
 * are found again in their boxes. Sample records go through BoxAdapter and are compared with bytes
 * written out by hand, because a round trip alone would miss a change made equally to writing and
 * reading. A record is a field count followed by pairs of field number and value, and each value
 * begins with a byte for its kind. The later tests feed in old, odd and damaged bytes, then check
 * the map forms, the box names and the reading of a mixed box. The session constants and the
 * object store are shared by the process, so the tests that touch them clean up after themselves.
 */
#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QSet>

#include "downloads/downloadrecords.h"
#include "utils/constant.h"
#include "utils/objectstore.h"
#include "utils/sessionutils.h"

using namespace downloads;

namespace {

// Spaces are there for the reader only and are dropped before decoding.
QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// Fills all 26 fields, so a round trip that loses or swaps one of them shows up in the comparison.
DownloadItem movieItem() {
    DownloadItem d;
    d.id = 12;
    d.securityKey = QStringLiteral("6162636465666768696a6b6c6d6e6f70");
    d.securityIVKey = QStringLiteral("4142434445464748494a4b4c4d4e4f50");
    d.name = QStringLiteral("My Movie: Part 2");
    // Nine characters but 13 bytes in UTF-8, so mixing up the two lengths would damage the text.
    d.description = QStringLiteral("Ünïcode ✓");
    d.videoUrl = QStringLiteral("http://127.0.0.1/media/video/320.mp4");
    d.savedDir = QStringLiteral("/d");
    d.savedFile = QStringLiteral("/d/MyMoviePart2_12_57.mp4");
    d.videoType = 1;
    d.subVideoType = 0;
    d.typeId = 3;
    d.isPremium = 1;
    d.isBuy = 0;
    d.isRent = 0;
    d.rentBuy = 0;
    // A negative number, so the sign has to survive storage.
    d.rentPrice = -5;
    d.isDownload = 1;
    d.videoDuration = 7'200'000;
    d.stopTime = 0;
    d.videoUploadType = QStringLiteral("server_video");
    d.trailerUploadType = QStringLiteral("youtube");
    // Present but empty, which is a different state from a field that was never set.
    d.trailerUrl = QString();
    d.releaseYear = QStringLiteral("2020-01-02");
    d.landscapeImg = QStringLiteral("/d/land_1.png");
    d.thumbnailImg = QStringLiteral("/d/port_1.png");
    // An empty list must come back as an empty list and not as an absent one.
    d.session = QList<SessionItem>{};
    return d;
}

EpisodeItem episodeItem() {
    EpisodeItem e;
    e.id = 88;
    e.showId = 40;
    e.sessionId = 7;
    // This field and the next accept any JSON value, so one holds a number and the other a text to
    // check that the kind is kept.
    e.videoType = rec::AnyJson(2);
    e.subVideoType = rec::AnyJson("odd");
    e.videoExtension = QStringLiteral("mkv");
    e.securityKey = QStringLiteral("k");
    e.description = QStringLiteral("Pilot");
    e.stopTime = 1500;
    e.name = QStringLiteral("The Show");
    e.typeId = 4;
    return e;
}

// A season in the stored form, written out by hand: this is the format, byte for byte.
constexpr const char *kSeasonBytes =
    "07"
    "00 01 0500000000000000"  // id 5
    "01 01 0900000000000000"  // showId 9
    "02 01 0000000000000000"  // sessionPosition 0
    "03 04 02000000 5331"     // name "S1"
    "04 01 0100000000000000"  // status 1
    "05 01 0100000000000000"  // isDownload 1
    "06 00";                  // episode absent

// The same season as kSeasonBytes, field for field. `episode` stays unset and becomes the final
// "06 00", so the two must be changed together.
SessionItem season() {
    SessionItem s;
    s.id = 5;
    s.showId = 9;
    s.sessionPosition = 0;
    s.name = QStringLiteral("S1");
    s.status = 1;
    s.isDownload = 1;
    return s;
}

}  // namespace

TEST(DownloadRecords, StoredFormIsFrozen) {
    EXPECT_EQ(utils::BoxAdapter<SessionItem>::encode(season()).toHex(), hex(kSeasonBytes).toHex());
    EXPECT_EQ(utils::BoxAdapter<SessionItem>::decode(hex(kSeasonBytes)), season());

    // A show with one stored season holding one episode: nested records carry their type id.
    DownloadItem show;
    show.id = -1;
    SessionItem withEpisode;
    withEpisode.id = 1;
    EpisodeItem e;
    e.videoType = rec::AnyJson(true);
    withEpisode.episode = QList<EpisodeItem>{e};
    show.session = QList<SessionItem>{withEpisode};
    const QByteArray bytes = utils::BoxAdapter<DownloadItem>::encode(show);
    // 0x1a is the count of 26 fields. Field 0 is an integer (kind 01), and -1 fills its eight
    // bytes with ff.
    QByteArray expected = hex("1a 00 01 ffffffffffffffff");
    // An absent field still takes two bytes, its number and a zero kind, so fields 1 to 24 are
    // written out although none is set.
    for (int n = 1; n <= 24; ++n) expected += char(n) + QByteArray(1, '\0');
    // Field 0x19 (25) is the session: a list (05) of one element, counted in four bytes with the
    // lowest first. The element is a record (06) of type 1 with seven fields, the first being id
    // 1.
    expected += hex("19 05 01000000 06 01 07 00 01 0100000000000000");
    for (int n = 1; n <= 5; ++n) expected += char(n) + QByteArray(1, '\0');
    // Field 6 of the season is the episode list, again with one element: a record of type 2
    // announcing 0x26, that is 38, fields.
    expected += hex("06 05 01000000 06 02 26");
    // Of fields 0 to 37 only number 6 is set, to the boolean true: kind 03 with the value 01.
    for (int n = 0; n <= 37; ++n) expected += n == 6 ? hex("06 03 01") : char(n) + QByteArray(1, '\0');
    EXPECT_EQ(bytes.toHex(), expected.toHex());
    EXPECT_EQ(utils::BoxAdapter<DownloadItem>::decode(bytes), show);
}

TEST(DownloadRecords, RecordsReadBackFieldByField) {
    const DownloadItem m = movieItem();
    const DownloadItem back = utils::BoxAdapter<DownloadItem>::decode(utils::BoxAdapter<DownloadItem>::encode(m));
    EXPECT_EQ(back, m);
    EXPECT_EQ(back.description, m.description);

    DownloadItem show = movieItem();
    // Both are cleared to show that an absent field is read back as absent and does not turn into
    // an empty text or list.
    show.securityIVKey.reset();
    show.session.reset();
    const DownloadItem showBack =
        utils::BoxAdapter<DownloadItem>::decode(utils::BoxAdapter<DownloadItem>::encode(show));
    EXPECT_FALSE(showBack.securityIVKey.has_value());
    EXPECT_FALSE(showBack.session.has_value());
    EXPECT_TRUE(back.session.has_value() && back.session->isEmpty());

    const EpisodeItem e = episodeItem();
    const EpisodeItem eBack = utils::BoxAdapter<EpisodeItem>::decode(utils::BoxAdapter<EpisodeItem>::encode(e));
    EXPECT_EQ(eBack, e);
    EXPECT_EQ(eBack.subVideoType, rec::AnyJson("odd"));
}

TEST(DownloadRecords, OlderAndOddStoredFormsRead) {
    // An episode stored before fields 36 and 37 existed.
    stored::Writer w;
    // Announces 36 fields and writes numbers 0 to 35. The reader has to go by this stored count
    // and leave the fields it does not find unset.
    w.byte(36);
    for (int n = 0; n < 36; ++n) {
        w.byte(quint8(n));
        n == 0 ? w.integer(88) : w.absent();
    }
    const EpisodeItem old = utils::BoxAdapter<EpisodeItem>::decode(w.bytes());
    EXPECT_EQ(old.id, 88);
    EXPECT_FALSE(old.name.has_value());
    EXPECT_FALSE(old.typeId.has_value());

    // A count of zero is a valid record with nothing set, whereas input without even a count is an
    // error, as the next test shows.
    EXPECT_EQ(utils::BoxAdapter<DownloadItem>::decode(hex("00")), DownloadItem{});
    // Unknown numbers are ignored; a later pair with the same number wins.
    const SessionItem s = utils::BoxAdapter<SessionItem>::decode(
        hex("03 63 01 0700000000000000 00 01 0100000000000000 00 01 0200000000000000"));
    // Three pairs are read. Number 0x63 (99) is unknown, but its value must still be stepped over
    // to reach the next pair. The id is then set to 1 and finally to 2.
    EXPECT_EQ(s.id, 2);
}

TEST(DownloadRecords, DamagedStoredFormsFail) {
    struct Case {
        const char *bytes;
        bool range;  // a range error, else a type error
    };
    const Case cases[] = {
        {"", true},                         // no field count
        {"02 00 01 05", true},              // the value ends early
        {"02 00 01 0500000000000000 00", true},  // the second value is missing
        {"01", true},                       // count without a field
        {"01 00 04 05000000 4142", true},   // text shorter than its length
        {"01 00 04 01000000 41", false},    // id holds text
        {"01 03 01 0100000000000000", false},  // name holds an integer
        {"01 06 01 0100000000000000", false},  // episode holds no list
        {"01 06 05 01000000 06 00 00", false},  // a list element of another record type
        {"01 00 09", false},                // an unknown kind
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        try {
            utils::BoxAdapter<SessionItem>::decode(hex(c.bytes));
            // Reached only if decoding returned normally, which none of these inputs may do.
            ADD_FAILURE() << "read a damaged record";
        } catch (const stored::RangeError &e) {
            // Each handler also checks the flag, so a failure of the wrong kind fails the case
            // too.
            EXPECT_TRUE(c.range);
            EXPECT_STREQ(e.what(), "Not enough bytes available.");
        } catch (const core::FormatError &) {
            EXPECT_FALSE(c.range);
        }
    }
}

TEST(DownloadRecords, AdaptersAreEqualByClassAndHashByTypeId) {
    const SessionItemAdapter a, b;
    const EpisodeItemAdapter e;
    EXPECT_TRUE(a == b);
    EXPECT_EQ(qHash(a), qHash(b));
    // 1 is the type id of a season, the same number that precedes a nested season in the stored
    // bytes.
    EXPECT_EQ(qHash(a), ::qHash(1));
    // Compares through the common base class, where two adapters of different classes must come
    // out unequal.
    EXPECT_FALSE(static_cast<const RecordAdapter &>(a) == static_cast<const RecordAdapter &>(e));
    EXPECT_EQ(DownloadItemAdapter().typeId(), 0);
    EXPECT_EQ(e.typeId(), 2);
}

TEST(DownloadRecords, MapFormsKeepTheirKeysAndHideTheKeys) {
    // Compares the whole text, so the order of the keys and their mixed spelling are fixed as
    // well. The unset episode list appears as an empty array, not as null.
    EXPECT_EQ(season().toJson().dump(),
              R"({"id":5,"show_id":9,"sessionPosition":0,"name":"S1","status":1,"is_download":1,"episode":[]})");
    std::vector<std::string> keys;
    const rec::Json movieJson = movieItem().toJson();
    for (const auto &[k, v] : movieJson.items()) keys.push_back(k);
    // The JSON form does carry both security keys. It is the variant form, checked further down,
    // that leaves them out.
    const std::vector<std::string> expected = {
        "id", "name", "securityKey", "securityIVKey", "description", "videoUrl", "savedDir", "savedFile",
        "videoType", "subVideoType", "typeId", "isPremium", "isBuy", "isRent", "rentBuy", "rentPrice",
        "isDownload", "videoDuration", "stopTime", "videoUploadType", "trailerUploadType", "trailerUrl",
        "releaseYear", "landscapeImg", "thumbnailImg", "session"};
    EXPECT_EQ(keys, expected);
    DownloadItem show = movieItem();
    show.session.reset();
    EXPECT_EQ(show.toJson()["session"], rec::Json::array());
    const rec::Json ej = episodeItem().toJson();
    EXPECT_EQ(ej["name"], "The Show");
    EXPECT_EQ(ej["description"], "Pilot");
    EXPECT_EQ(ej["type_id"], 4);
    EXPECT_EQ(ej["video_type"], 2);

    for (const QVariantMap &view : {movieItem().toVariant(), episodeItem().toVariant()}) {
        EXPECT_FALSE(view.contains(QStringLiteral("securityKey")));
        EXPECT_FALSE(view.contains(QStringLiteral("securityIVKey")));
        const QString all = QVariant(view).toString() + view.keys().join(QLatin1Char(','));
        EXPECT_FALSE(all.contains(QStringLiteral("6162636465")));
    }
    EXPECT_EQ(movieItem().toVariant().value(QStringLiteral("savedFile")).toString(), *movieItem().savedFile);
}

TEST(DownloadBoxes, NamesFollowTheSession) {
    struct Case {
        std::optional<QString> user;
        std::optional<bool> kid;
        QStringList names;
    };
    // Without a user the child flag has no effect and the plain names are used. With one, the user
    // id is appended, and "_KID" only when the flag is set to true, so an unset flag counts as
    // false.
    const Case cases[] = {
        {std::nullopt, true, {"DOWNLOADS", "DOWNLOAD_SEASON", "DOWNLOAD_EPISODE"}},
        {QStringLiteral("57"), true, {"DOWNLOADS_57_KID", "DOWNLOAD_SEASON_57_KID", "DOWNLOAD_EPISODE_57_KID"}},
        {QStringLiteral("57"), false, {"DOWNLOADS_57", "DOWNLOAD_SEASON_57", "DOWNLOAD_EPISODE_57"}},
        {QStringLiteral("57"), std::nullopt, {"DOWNLOADS_57", "DOWNLOAD_SEASON_57", "DOWNLOAD_EPISODE_57"}},
    };
    for (const Case &c : cases) {
        Constant::userID = c.user;
        Constant::userIsKid = c.kid;
        EXPECT_EQ(Utils::hiveBoxNames(), c.names);
    }
    // These are process-wide, and a value left here would change the box names other tests get.
    Constant::userID.reset();
    Constant::userIsKid.reset();
}

TEST(DownloadBoxes, AListSkipsAnUnreadableEntryAndKnowsWhereEachRecordIs) {
    utils::ObjectStore &store = utils::ObjectStore::instance();
    store.openBox(QStringLiteral("DOWNLOADS_list"));
    const utils::Box box = store.box(QStringLiteral("DOWNLOADS_list"));
    box.clear();
    box.add(movieItem());
    // Type 0 is that of a download, so the reader does try this entry. It announces five fields
    // and breaks off after the first field number.
    box.add(0, hex("05 00"));  // damaged
    DownloadItem second = movieItem();
    second.id = 13;
    box.add(second);
    box.add(season());  // another type

    const QList<DownloadItem> titles = downloads::titles(box);
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles[0].id, 12);
    EXPECT_EQ(titles[1].id, 13);
    // The unreadable entry keeps key 1, so the second title in the list is stored under key 2.
    // Anything that changes or removes a record has to use `storedAt` and not its place in the
    // list.
    EXPECT_EQ(titles[1].storedAt.key, 2);
    EXPECT_EQ(titles[1].storedAt.box, QStringLiteral("DOWNLOADS_list"));
    box.clear();
}
