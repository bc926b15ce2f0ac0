// The lists by genre, language, channel and cast: requests, paging, the cast header, and where a
// title chosen in a cast list lands in the stack.
#include "core/task.h"
#include "pages/browse/contentbyidstate.h"
#include "provider/holders.h"
#include "provider/videobyidprovider.h"
#include "support.h"
#include "utils/navigator.h"

using namespace browsetest;

namespace {

constexpr qint64 kLongInfo = 9;   // a cast member whose information runs over ten lines
constexpr qint64 kNoInfo = 10;    // one without information

class ContentByID : public BrowseTest {
protected:
    // Without a parent the state comes from the fixture's make; with one, Qt deletes it along with
    // that parent. The properties are set before getData, which picks the list and the id from
    // them.
    ContentByIDState *open(const QString &layoutType, qint64 itemId, QObject *parent = nullptr) {
        ContentByIDState *state = parent ? new ContentByIDState(parent) : make<ContentByIDState>();
        state->setProperty("layoutType", layoutType);
        state->setProperty("itemId", itemId);
        Holders::videoByID()->setLoading();  // as every opener does
        return state;
    }
    // The first page and later pages have separate flags, so both must be down before a load
    // counts as finished.
    static bool idle() { return !Holders::videoByID()->loading() && !Holders::videoByID()->loadMore(); }
};

TEST_F(ContentByID, EachKindAsksItsListWithTheIdAsANumber) {
    struct Case {
        const char *layoutType;
        std::string word, key;
    };
    const Case cases[] = {{"ByCategory", "content_by_category", "category_id"},
                          {"ByLanguage", "content_by_language", "language_id"},
                          {"ByChannel", "content_by_channel", "channel_id"},
                          {"ByCast", "content_by_cast", "cast_id"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.layoutType);
        ContentByIDState *state = open(c.layoutType, 2);
        // The loading flag set by open() shows here, before any request is made.
        EXPECT_EQ(state->listView(), "shimmer");
        core::runTask(state->getData());
        const Json sent = lastBody(c.word);
        // Compared with a number, so an id sent as the string "2" would fail.
        EXPECT_EQ(sent[c.key], 2);
        EXPECT_EQ(sent["page_no"], 1);
        EXPECT_EQ(state->listView(), "grid");
        close(state);
    }
    // The four kinds above have left entries in the journal, so the count is compared with its
    // value just before this call.
    const std::size_t asked = journalWords().size();
    ContentByIDState *other = open("ByStudio", 2);
    core::runTask(other->getData());
    EXPECT_EQ(journalWords().size(), asked);  // another kind asks nothing
}

TEST_F(ContentByID, TheListEndAsksTheNextPageOnceWithThePlaceholderRowBelow) {
    ContentByIDState *state = open("ByLanguage", 1);
    answerOnce("content_by_language", itemsPage(1, 10, 1, true));
    core::runTask(state->getData());
    server().setFault("content_by_language", standin::Fault::delay(200).onlyTimes(1));
    // The delay keeps the second request open during all five calls. The first call raises
    // loadMore and the other four must add nothing: one request for page 1 and one for page 2 make
    // the 2 awaited below.
    for (int i = 0; i < 5; ++i) state->endReached();
    EXPECT_TRUE(state->loadMore());
    EXPECT_EQ(state->listView(), "grid");  // the grid stays while the page loads
    // The count alone is reached while the reply is still delayed, so the wait also asks for idle.
    ASSERT_TRUE(waitUntil([] { return requests("content_by_language") == 2 && idle(); }));
    EXPECT_EQ(lastBody("content_by_language")["page_no"], 2);
    EXPECT_FALSE(state->loadMore());
}

TEST_F(ContentByID, AnEmptyListShowsTheEmptyStateOfItsKind) {
    const QList<std::pair<QString, QString>> cases{{"ByCategory", "no_category_data_title"},
                                                   {"ByLanguage", "no_language_data_title"},
                                                   {"ByChannel", "no_cast_data_title"},
                                                   {"ByCast", "no_cast_data_title"}};
    for (const auto &[layoutType, titleKey] : cases) {
        SCOPED_TRACE(layoutType.toStdString());
        ContentByIDState *state = open(layoutType, 999);
        core::runTask(state->getData());
        EXPECT_EQ(state->listView(), "empty");
        EXPECT_EQ(state->emptyTitle(), titleKey);
        close(state);
    }
}

TEST_F(ContentByID, ACastListLoadsThePersonFirstThenTheList) {
    ContentByIDState *state = open("ByCast", kLongInfo);
    core::runTask(state->getData());
    const std::vector<std::string> words = journalWords();
    // Guards the two index reads below and shows that nothing else was asked.
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0], "cast_detail");
    EXPECT_EQ(words[1], "content_by_cast");
    EXPECT_EQ(lastBody("cast_detail")["cast_id"], kLongInfo);
    EXPECT_TRUE(state->castHeader());
    EXPECT_FALSE(state->castImage().isEmpty());
    // Ten line breaks mean at least eleven lines, so the text reaches the header with its breaks
    // kept.
    EXPECT_GE(state->castInfo().count(QLatin1Char('\n')), 10);

    ContentByIDState *quiet = open("ByCast", kNoInfo);
    core::runTask(quiet->getData());
    EXPECT_TRUE(quiet->castHeader());
    // Missing information shows as a dash and does not take the header away.
    EXPECT_EQ(quiet->castInfo(), "-");
}

TEST_F(ContentByID, FailingCastDetailsStillShowTheListWithoutAHeader) {
    for (standin::Fault fault : {standin::Fault(standin::Fault::Http500), standin::Fault(standin::Fault::Status400Envelope)}) {
        server().setFault("cast_detail", fault);
        // The journal is emptied in each round, so the single list request counted below belongs
        // to this fault.
        server().clearJournal();
        ContentByIDState *state = open("ByCast", 3);
        core::runTask(state->getData());
        EXPECT_EQ(requests("content_by_cast"), 1);
        EXPECT_FALSE(state->castHeader());
        EXPECT_EQ(state->listView(), "grid");
        close(state);
    }
}

TEST_F(ContentByID, ATitleOfAGenreListOpensOverTheList) {
    Navigator::instance().pushPage(QStringLiteral("ContentByID"));
    // The state is a child of the page just pushed and lives as long as that page does.
    ContentByIDState *state = open("ByCategory", 1, Navigator::instance().currentPage());
    core::runTask(state->getData());
    state->open(0);
    ASSERT_TRUE(waitUntil([] { return stack().size() == 3; }));
    EXPECT_EQ(stack().mid(0, 2), (QStringList{"Caller", "ContentByID"}));
    // "ContentByID" also starts with "Content", so it is ruled out by name; a second list page
    // would otherwise pass.
    EXPECT_TRUE(stack().last().startsWith("Content") && stack().last() != "ContentByID");
}

// The stack goes from Caller, ContentVideoDetails, ContentByID to Caller and the chosen title's
// page: the old details and the cast list both leave. Without this, going from title to cast to
// title would make the stack grow each time.
TEST_F(ContentByID, ATitleOfACastListTakesThePlaceOfTheDetailsItCameFrom) {
    Navigator::instance().pushPage(QStringLiteral("ContentVideoDetails"), {{"videoId", 1}});
    Navigator::instance().pushPage(QStringLiteral("ContentByID"));
    ContentByIDState *state = open("ByCast", 3, Navigator::instance().currentPage());
    core::runTask(state->getData());
    // A copy of the entry, so the checks after the stack change do not depend on the provider's
    // list.
    const auto title = Holders::videoByID()->contentList().at(1);
    state->open(1);
    const QString page = title.videoType == 2 ? "ContentShowDetails" : "ContentVideoDetails";
    ASSERT_TRUE(waitUntil([&] { return stack() == QStringList{"Caller", page}; }));
    // A missing argument reads as 0 and a missing id as -1, so the two cannot match by accident.
    EXPECT_EQ(Navigator::instance().routes().last().arguments.value("videoId").toLongLong(), title.id.value_or(-1));
    // Back leaves the title for the page below the old details.
    Navigator::instance().requestBack();
    ASSERT_TRUE(waitUntil([] { return stack() == QStringList{"Caller"}; }));
}

TEST_F(ContentByID, ClosingEmptiesTheRepliesForTheNextList) {
    ContentByIDState *state = open("ByCast", 3);
    core::runTask(state->getData());
    close(state);
    // The provider is shared, so a person left in it could show up as the header of the next list.
    EXPECT_FALSE(Holders::videoByID()->castDetailModel().status.has_value());
    EXPECT_FALSE(Holders::videoByID()->loading());
}

}  // namespace
