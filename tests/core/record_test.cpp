/*
 * Checks how records that list their fields in a static tuple are read from JSON, written back as
 * JSON and shown as a QVariantMap. The small structs before the tests combine the field kinds and
 * flags, and the envelopes wrap them as a reply would. JSON text enters through `read`, while
 * `fails` turns a FormatError into a bool, so that a table of bad replies can hold plain function
 * pointers. Later tests write what was read and compare the JSON, or look up keys in the map. Each
 * test builds its own values, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "core/record.h"
#include "model/envelope.h"
#include "model/successmodel.h"

namespace {

// Serves both as a single nested object and as a list element. Its members are optional so that a
// missing or null key stays distinct from 0 or an empty text.
struct Episode {
    std::optional<qint64> id;
    std::optional<QString> name;
    static constexpr auto fields = std::tuple{rec::field("id", &Episode::id), rec::field("name", &Episode::name)};
};

struct Item {
    std::optional<qint64> id;
    std::optional<QString> categoryId;
    std::optional<qint64> price;
    std::optional<double> packagePrice;
    // The flag changes writing alone: an absent episode still reads as absent, but is written as
    // {} instead of null.
    std::optional<Episode> episode;
    // A plain list has no absent state: a missing or null key reads as an empty list, which is
    // written as [].
    QList<Episode> season;
    // Secret keeps the value out of toVariant; writeJson still writes the key.
    std::optional<QString> pin;
    static constexpr auto fields = std::tuple{
        rec::field("id", &Item::id),
        rec::field("category_id", &Item::categoryId),
        rec::field("price", &Item::price),
        rec::field("package_price", &Item::packagePrice),
        rec::field("episode", &Item::episode, rec::EmptyObjectWhenAbsent),
        rec::field("season", &Item::season),
        rec::field("parent_control_password", &Item::pin, rec::Secret),
    };
};

// A home-section record reads "category_id" as an integer.
struct Section {
    // The accepted kind follows the member's type, not the key: the text "5" fails here, while an
    // Item takes it and rejects the number 5.
    std::optional<qint64> categoryId;
    static constexpr auto fields = std::tuple{rec::field("category_id", &Section::categoryId)};
};

// Fields that leave the strict rule of one JSON kind per member type, or that are read and written
// differently.
struct Deviations {
    // Holds a value of whatever JSON kind arrives; null still reads as absent.
    std::optional<rec::AnyJson> price;
    // Reading gives 0.0 for a missing key, null, a boolean or text that is no number, where a
    // plain real field would stay absent or fail.
    std::optional<double> amount;
    std::optional<QString> title;
    // No entry in the tuple points at this member. The tested key checks its value against the
    // type alone, so reading leaves this absent.
    std::optional<qint64> hidden;
    static constexpr auto fields = std::tuple{
        rec::anyJson("price", &Deviations::price),
        rec::numberFromText("total_amount", &Deviations::amount),
        rec::field("title", &Deviations::title, rec::NoWrite),
        rec::tested<Deviations, std::optional<qint64>>("is_checked"),
    };
};

// A record whose missing nested record reads as an empty one (with its own defaults applied).
struct Amounts {
    std::optional<double> total;
    static constexpr auto fields = std::tuple{rec::numberFromText("total", &Amounts::total)};
};
// The two flags cover opposite directions: one fills in the record when the key is missing on
// reading, the other writes {} when the member is absent.
struct AmountsHolder {
    std::optional<Amounts> amounts;
    static constexpr auto fields = std::tuple{
        rec::field("amounts", &AmountsHolder::amounts, rec::AbsentReadsAsEmpty | rec::EmptyObjectWhenAbsent)};
};

using ItemList = PagedEnvelope<Item>;
using Required = ObjectEnvelope<Episode, rec::Required>;
using Optional = ObjectEnvelope<Episode>;
using OptionalList = std::optional<QList<Episode>>;

template <class R>
R read(const char *json) {
    return rec::readJsonText<R>(json);
}

// Catches FormatError alone, so an exception of another type escapes and fails the test instead of
// passing as a rejection. Each instance fits the function pointer in RejectCase.
template <class R>
bool fails(const char *json) {
    try {
        (void)read<R>(json);
        return false;
    } catch (const core::FormatError &) {
        return true;
    }
}

}  // namespace

TEST(RecordReading, StatusOnlyEnvelopeHasEmptyResultAndAbsentPaging) {
    auto env = read<ItemList>(R"({"status": 200})");
    EXPECT_EQ(env.status, 200);
    EXPECT_FALSE(env.message.has_value());
    EXPECT_TRUE(env.result.isEmpty());
    EXPECT_FALSE(env.totalRows || env.totalPage || env.currentPage || env.morePage);
}

TEST(RecordReading, NullAndMissingBothLeaveAbsent) {
    auto a = read<Item>(R"({"id": null, "category_id": null, "episode": null, "season": null})");
    auto b = read<Item>(R"({})");
    for (const auto &item : {a, b}) {
        EXPECT_FALSE(item.id || item.categoryId || item.episode);
        EXPECT_TRUE(item.season.isEmpty());
    }
}

struct RejectCase {
    const char *name;
    bool (*check)(const char *);
    const char *json;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RejectCase. A failing case then prints its JSON instead of the struct's raw bytes.
void PrintTo(const RejectCase &c, std::ostream *os) { *os << c.json; }

class RecordRejects : public ::testing::TestWithParam<RejectCase> {};

TEST_P(RecordRejects, FailsAsFormatError) { EXPECT_TRUE(GetParam().check(GetParam().json)) << GetParam().name; }

// Integers are judged by how they are written, not by value: 1.0 and 1e2 fail although both are
// whole. 9223372036854775808 is one past the largest qint64 and must fail rather than wrap to a
// negative number.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RecordRejects,
    ::testing::Values(
        RejectCase{"status as text", fails<ItemList>, R"({"status": "200"})"},
        RejectCase{"result as object", fails<ItemList>, R"({"result": {}})"},
        RejectCase{"null list element", fails<ItemList>, R"({"result": [null]})"},
        RejectCase{"text list element", fails<ItemList>, R"({"result": ["x"]})"},
        RejectCase{"category_id integer in an item", fails<Item>, R"({"category_id": 5})"},
        RejectCase{"category_id text in a section", fails<Section>, R"({"category_id": "5"})"},
        RejectCase{"more_page as 1", fails<ItemList>, R"({"more_page": 1})"},
        RejectCase{"more_page as text", fails<ItemList>, R"({"more_page": "true"})"},
        RejectCase{"price with a fraction", fails<Item>, R"({"price": 10.5})"},
        RejectCase{"integer written as 1.0", fails<Item>, R"({"id": 1.0})"},
        RejectCase{"integer with exponent", fails<Item>, R"({"id": 1e2})"},
        RejectCase{"boolean in an integer", fails<Item>, R"({"id": true})"},
        RejectCase{"number in a text", fails<Item>, R"({"category_id": 5.5})"},
        RejectCase{"text in a real", fails<Item>, R"({"package_price": "10.5"})"},
        RejectCase{"list where an object is expected", fails<Item>, R"({"episode": []})"},
        RejectCase{"nested record with a wrong kind", fails<Item>, R"({"episode": {"id": "1"}})"},
        RejectCase{"list element with a wrong kind", fails<Item>, R"({"season": [{"id": 1}, {"name": 2}]})"},
        RejectCase{"number above the unsigned 64-bit range", fails<Item>, R"({"id": 123456789012345678901234})"},
        RejectCase{"number above the signed 64-bit range", fails<Item>, R"({"id": 9223372036854775808})"},
        RejectCase{"reply that is a list", fails<ItemList>, R"([])"},
        RejectCase{"reply that is not JSON", fails<ItemList>, R"(<html>)"},
        RejectCase{"required object missing", fails<Required>, R"({"status": 200})"},
        RejectCase{"required object null", fails<Required>, R"({"status": 200, "result": null})"},
        RejectCase{"tested key of a wrong kind", fails<Deviations>, R"({"is_checked": "1"})"}),
    [](const auto &info) {
        std::string n = info.param.name;
        // GoogleTest takes only letters, digits and underscores here, and names must be unique:
        // "more_page as 1" becomes more_page_as_1. Two names differing in punctuation alone would
        // clash. The cast matters because isalnum is undefined for negative char values.
        for (char &c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST(RecordReading, AcceptsEachKindWhereItBelongs) {
    // The id lies one above the smallest qint64, and the unknown key holds nested values that must
    // be skipped whole.
    auto item = read<Item>(R"({"id": -9223372036854775807, "category_id": "5", "price": 10,
                               "package_price": 100.0, "episode": {"id": 3, "name": "E3"},
                               "season": [{"id": 1}, {"id": 2}], "unknown": [1, {"x": null}]})");
    EXPECT_EQ(item.id, -9223372036854775807LL);
    EXPECT_EQ(item.categoryId, QStringLiteral("5"));
    EXPECT_EQ(item.price, 10);
    EXPECT_EQ(item.packagePrice, 100.0);
    ASSERT_TRUE(item.episode);
    EXPECT_EQ(item.episode->name, QStringLiteral("E3"));
    ASSERT_EQ(item.season.size(), 2);
    EXPECT_EQ(item.season[1].id, 2);
}

TEST(RecordReading, RealFieldAcceptsAnInteger) {
    EXPECT_EQ(read<Item>(R"({"package_price": 100})").packagePrice, 100.0);
    EXPECT_EQ(read<Item>(R"({"package_price": 1.5e2})").packagePrice, 150.0);
}

TEST(RecordReading, FailureNamesWhereItHappened) {
    try {
        (void)read<ItemList>(R"({"result": [{"id": 1}, {"season": [{"id": "x"}]}]})");
        // Without this, a read that threw nothing would let the test pass.
        FAIL();
    } catch (const core::FormatError &e) {
        // Indexes count from 0: the first result reads well, so the path points at the second one
        // and goes down to the key that failed.
        EXPECT_EQ(e.path(), "result[1].season[0].id");
    }
}

TEST(RecordReading, UnknownKeysAreIgnoredWhereverTheyStand) {
    auto env = read<ItemList>(R"({"x": 1, "status": 200, "y": {}, "result": [{"z": [], "id": 4}], "w": null})");
    EXPECT_EQ(env.status, 200);
    ASSERT_EQ(env.result.size(), 1);
    EXPECT_EQ(env.result[0].id, 4);
}

TEST(RecordReading, DefaultEnvelopeHasNoStatusNorResult) {
    ItemList env;
    EXPECT_FALSE(env.status.has_value());
    EXPECT_TRUE(env.result.isEmpty());
    EXPECT_FALSE(isOk(env));
    Optional object;
    EXPECT_FALSE(object.result.has_value());
}

TEST(RecordReading, SuccessModelIgnoresResult) {
    auto s = read<SuccessModel>(R"({"status": 200, "message": "ok", "result": []})");
    EXPECT_EQ(s.status, 200);
    EXPECT_EQ(s.message, QStringLiteral("ok"));
    // The list under "result" was dropped on reading, so it does not come back on writing.
    EXPECT_EQ(rec::writeJson(s), rec::Json::parse(R"({"status": 200, "message": "ok"})"));
}

TEST(RecordReading, ObjectEnvelopeMissingResultStaysAbsent) {
    // A missing result is no error here, unlike in the envelope marked Required, which rejects it.
    EXPECT_FALSE(read<Optional>(R"({"status": 400})").result.has_value());
    EXPECT_EQ(read<Optional>(R"({"result": {"id": 7}})").result->id, 7);
}

TEST(RecordReading, DeviationFields) {
    struct Case {
        const char *json;
        double amount;
    };
    for (const auto &c : {Case{R"({})", 0.0}, Case{R"({"total_amount": null})", 0.0},
                          Case{R"({"total_amount": "250.50"})", 250.5}, Case{R"({"total_amount": 250})", 250.0},
                          Case{R"({"total_amount": "abc"})", 0.0}, Case{R"({"total_amount": true})", 0.0}}) {
        EXPECT_EQ(read<Deviations>(c.json).amount, c.amount) << c.json;
    }
    for (const char *price : {R"("12")", "12", "12.5", "null", R"({"a": [1, 2.0]})"}) {
        const std::string json = std::string(R"({"price": )") + price + "}";
        auto d = read<Deviations>(json.c_str());
        if (std::string_view(price) == "null") {
            EXPECT_FALSE(d.price.has_value());
        } else {
            ASSERT_TRUE(d.price.has_value());
            // Comparing the dumped text also covers how numbers are written, as with the 2.0
            // inside the nested list.
            EXPECT_EQ(d.price->dump(), rec::Json::parse(price).dump()) << price;
        }
    }
    EXPECT_EQ(read<Deviations>(R"({"is_checked": 1})").price, std::nullopt);
    // A tested key of the right kind, or null, reads; its value is neither kept, written nor shown.
    for (const char *json : {R"({"is_checked": 7, "price": 3})", R"({"is_checked": null, "price": 3})"}) {
        const auto d = read<Deviations>(json);
        EXPECT_EQ(d.price, rec::Json(3)) << json;
        EXPECT_EQ(d.hidden, std::nullopt) << json;
        const rec::Json written = rec::writeJson(d);
        EXPECT_FALSE(written.contains("is_checked")) << written.dump();
        const QVariantMap shown = rec::toVariant(d);
        EXPECT_FALSE(shown.contains(QStringLiteral("isChecked")) || shown.contains(QStringLiteral("is_checked")));
        EXPECT_EQ(shown.value(QStringLiteral("price")), QVariant(3)) << json;
    }
}

TEST(RecordReading, AbsentNestedRecordCanReadAsEmpty) {
    for (const char *json : {R"({})", R"({"amounts": null})", R"({"amounts": {}})"}) {
        auto h = read<AmountsHolder>(json);
        ASSERT_TRUE(h.amounts.has_value()) << json;
        EXPECT_EQ(h.amounts->total, 0.0) << json;
    }
    EXPECT_EQ(read<AmountsHolder>(R"({"amounts": {"total": "2.5"}})").amounts->total, 2.5);
    EXPECT_TRUE(fails<AmountsHolder>(R"({"amounts": []})"));
    // The default 0.0 for the total comes from reading. A holder that was never read has no
    // amounts, so a bare {} is written.
    EXPECT_EQ(rec::writeJson(AmountsHolder{}), rec::Json::parse(R"({"amounts": {}})"));
}

TEST(RecordWriting, AbsentValuesFollowTheWriterRules) {
    Item item;
    item.id = 3;
    auto j = rec::writeJson(item);
    EXPECT_EQ(j, rec::Json::parse(R"({"id": 3, "category_id": null, "price": null, "package_price": null,
                                      "episode": {}, "season": [], "parent_control_password": null})"));
    EXPECT_EQ(rec::writeJson(ItemList{})["result"], rec::Json::array());
    EXPECT_EQ(rec::writeJson(Optional{})["result"], rec::Json(nullptr));

    Deviations d;
    d.title = QStringLiteral("kept out");
    // The title is set yet left out, and the amount is null, not 0.0, because nothing was read.
    // The tested key is not written either.
    EXPECT_EQ(rec::writeJson(d), rec::Json::parse(R"({"price": null, "total_amount": null})"));
}

TEST(RecordWriting, ReadWriteReadKeepsTheRecord) {
    const char *json = R"({"status": 200, "message": "m", "result": [{"id": 1, "category_id": "2,3", "price": 5,
        "package_price": 9.5, "episode": {"id": 8, "name": "x"}, "season": [{"id": 1, "name": null}]}],
        "total_rows": 1, "total_page": 1, "current_page": 1, "more_page": false})";
    auto first = read<ItemList>(json);
    auto again = rec::readJsonText<ItemList>(rec::writeJson(first).dump());
    // Comparing the written JSON spares the records an equality operator. Values lost in the first
    // read would go unnoticed here, hence the direct checks that follow.
    EXPECT_EQ(rec::writeJson(first), rec::writeJson(again));
    EXPECT_EQ(again.result[0].episode->id, 8);
    // An absent value would not equal false, so this also shows that the key survived.
    EXPECT_EQ(again.morePage, false);
}

TEST(RecordVariant, CamelCaseNamesAndSecretsHidden) {
    auto item = read<Item>(R"({"id": 1, "category_id": "4", "episode": {"id": 2},
                               "parent_control_password": "1234"})");
    QVariantMap m = rec::toVariant(item);
    EXPECT_EQ(m.value(QStringLiteral("id")).toLongLong(), 1);
    EXPECT_EQ(m.value(QStringLiteral("categoryId")).toString(), QStringLiteral("4"));
    EXPECT_EQ(m.value(QStringLiteral("episode")).toMap().value(QStringLiteral("id")).toLongLong(), 2);
    // The input did hold this key, so its absence comes from the Secret flag and not from a
    // missing value.
    EXPECT_FALSE(m.contains(QStringLiteral("parentControlPassword")));
    EXPECT_FALSE(m.contains(QStringLiteral("price")));  // absent values are not shown
    // An underscore before a digit is dropped too, although there is no letter to raise.
    EXPECT_EQ(rec::camelCase("subtitle_lang_1"), QStringLiteral("subtitleLang1"));
    EXPECT_EQ(rec::camelCase("video_320"), QStringLiteral("video320"));
}
