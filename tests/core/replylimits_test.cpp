#include <gtest/gtest.h>

#include <simdjson.h>

#include "core/errors.h"
#include "core/record.h"

namespace {

struct Flag {
    std::optional<bool> on;
    static constexpr auto fields = std::tuple{rec::field("on", &Flag::on)};
};

struct Flags {
    QList<Flag> result;
    static constexpr auto fields = std::tuple{rec::field("result", &Flags::result)};
};

bool failsAsFormat(QByteArrayView bytes) {
    try {
        (void)rec::readReply<Flags>(bytes);
        return false;
    } catch (const core::FormatError &) {
        return true;
    }
}

}  // namespace

TEST(ReplyLimits, EmptyOrOversizedBodyIsAFormatFailure) {
    EXPECT_TRUE(failsAsFormat(QByteArrayView()));
    EXPECT_TRUE(failsAsFormat(QByteArrayView("", 0)));

    // Valid JSON just over the limit is refused before it is parsed; at the limit it is read.
    const QByteArray open = QByteArrayLiteral("{\"result\":[],\"pad\":\"");
    const QByteArray close = QByteArrayLiteral("\"}");
    QByteArray atLimit = open + QByteArray(core::kMaxReplyBytes - open.size() - close.size(), 'x') + close;
    ASSERT_EQ(atLimit.size(), core::kMaxReplyBytes);
    EXPECT_FALSE(failsAsFormat(atLimit));
    atLimit.insert(open.size(), 'x');
    EXPECT_TRUE(failsAsFormat(atLimit));
}

TEST(ReplyLimits, ListLongerThanTheParsersCountIsReadWhole) {
    // The parser's element count stops at 0xFFFFFF; one more element must still be read, and no
    // element written outside the list.
    constexpr qsizetype count = 0xFFFFFF + 2;
    std::string text = "{\"result\":[";
    text.reserve(size_t(count) * 3 + 16);
    for (qsizetype i = 0; i + 1 < count; ++i) text += "{},";
    text += "{\"on\":true}]}";
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    ASSERT_EQ(parser.parse(text).get(root), simdjson::SUCCESS);
    const Flags flags = rec::readRecord<Flags>(root);
    ASSERT_EQ(flags.result.size(), count);
    EXPECT_EQ(flags.result.last().on, true);
    EXPECT_FALSE(flags.result[count - 2].on.has_value());
}
