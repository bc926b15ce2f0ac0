// The more sheet of home: the type switch after the sheet has closed, the lists it opens, and
// the rows it draws from what home loaded.
#include "core/task.h"
#include "pages/browse/morehomedialogstate.h"
#include "provider/holders.h"
#include "provider/homeprovider.h"
#include "provider/sectiondataprovider.h"
#include "provider/videobyidprovider.h"
#include "support.h"
#include "utils/navigator.h"
#include "utils/pageregistry.h"

using namespace browsetest;

namespace {

// Runs the sheet over a caller page, with home's lists already loaded. The sheet reads them from
// Holders::home(), so a test can change what it draws by reloading the holder.
class MoreHome : public BrowseTest {
protected:
    // Home's lists, then the sheet over the caller page.
    MoreHomeDialogState *openSheet() {
        // Each list is loaded to its end before the sheet is shown, since the sheet has no loading
        // of its own to fall back on.
        HomeProvider *home = Holders::home();
        core::runTask(home->getSectionType());
        core::runTask(home->getGenres());
        core::runTask(home->getChannel());
        core::runTask(home->getLanguage());
        Navigator::instance().showSheet(QStringLiteral("Sheet"));
        sheetPage = Navigator::instance().currentPage();
        // Drops home's four requests, so the tests count only what the sheet sets off.
        server().clearJournal();
        return new MoreHomeDialogState(sheetPage);
    }
    // Null until openSheet() has shown the sheet.
    QQuickItem *sheetPage = nullptr;

    // The base set-up runs first; then the name "Sheet", which openSheet() shows, is tied to a
    // local QML file.
    void SetUp() override {
        BrowseTest::SetUp();
        PageRegistry::instance().registerPage(QStringLiteral("Sheet"),
                                              QUrl::fromLocalFile(QStringLiteral(VELMORA_FIXTURES_DIR "/ui/Sheet.qml")));
    }
};

TEST_F(MoreHome, AChipClosesTheSheetAndSwitchesHomeBannersFirst) {
    MoreHomeDialogState *sheet = openSheet();
    const QVariantList types = sheet->types();
    // The test picks index 2, so three types are needed.
    ASSERT_GE(types.size(), 3);
    // Opens a window of 200 ms in which the section request must not be seen.
    server().setFault("get_banner", standin::Fault::delay(200).onlyTimes(1));
    sheet->chooseType(2);
    // Checked without waiting: the sheet is gone and both holders carry the new index by the time
    // chooseType() returns.
    EXPECT_EQ(stack(), QStringList{"Caller"});
    EXPECT_EQ(Holders::home()->selectedIndex(), 2);
    EXPECT_EQ(Holders::sectionData()->lastTabPosition(), 2);
    EXPECT_TRUE(Holders::sectionData()->loadingSection());
    ASSERT_TRUE(waitUntil([] { return requests("get_banner") == 1; }));
    // 50 ms falls well inside the 200 ms delay, so a section request sent alongside the banners
    // would show up here.
    settle(50);
    EXPECT_EQ(requests("section_list"), 0);  // only after the banners' reply
    ASSERT_TRUE(waitUntil([] { return requests("section_list") == 1 && !Holders::sectionData()->loadingSection(); }));
    const Json banner = lastBody("get_banner");
    EXPECT_EQ(banner["type_id"], types.at(2).toMap().value("id").toLongLong());  // a number
    // Unlike the type id, this one travels as a string.
    EXPECT_EQ(banner["is_home_screen"], "2");
    EXPECT_EQ(lastBody("section_list")["type_id"], banner["type_id"]);
    EXPECT_EQ(lastBody("section_list")["page_no"], 1);
    // Proves the order, and that the switch asks for nothing else.
    EXPECT_EQ(journalWords(), (std::vector<std::string>{"get_banner", "section_list"}));
}

TEST_F(MoreHome, FailedBannersAreLoggedAndTheSectionsStillCome) {
    openSheet();
    // Set without onlyTimes(), so the banners fail in the second call below as well.
    server().setFault("get_banner", standin::Fault::Http500);
    core::runTask(MoreHomeDialogState::getTabData(1, Holders::home()->sectionTypeModel()));
    EXPECT_EQ(requests("section_list"), 1);
    EXPECT_FALSE(Holders::sectionData()->loadingBanner());
    EXPECT_FALSE(Holders::sectionData()->loadingSection());
    EXPECT_FALSE(Holders::sectionData()->sectionList().isEmpty());
    // Now both requests fail. The loading flag must still come down, or the sections would stay on
    // their placeholder.
    server().setFault("section_list", standin::Fault::Http500);
    core::runTask(MoreHomeDialogState::getTabData(0, Holders::home()->sectionTypeModel()));
    EXPECT_FALSE(Holders::sectionData()->loadingSection());
}

TEST_F(MoreHome, ATileClosesTheSheetAndOpensItsList) {
    struct Case {
        QString kind, layoutType;
    };
    for (const Case &c : {Case{"genre", "ByCategory"}, Case{"language", "ByLanguage"}, Case{"channel", "ByChannel"}}) {
        SCOPED_TRACE(c.kind.toStdString());
        // Opening a list closes the sheet, so each round needs a new one.
        MoreHomeDialogState *sheet = openSheet();
        stubs->opened.clear();
        // Read before the tap, at the same index that openList() gets, to compare with the
        // arguments passed on.
        const QVariantMap item = (c.kind == "genre"      ? sheet->genres()
                                  : c.kind == "language" ? sheet->languages()
                                                         : sheet->channels())
                                     .at(1)
                                     .toMap();
        sheet->openList(c.kind, 1);
        ASSERT_TRUE(waitUntil([] { return stack() == QStringList{"Caller", "ContentByID"}; }));
        const QVariantMap args = stubs->opened.last().args;
        EXPECT_EQ(args.value("layoutType").toString(), c.layoutType);
        EXPECT_EQ(args.value("title").toString(), item.value("name").toString());
        EXPECT_EQ(args.value("itemId").toLongLong(), item.value("id").toLongLong());
        // Raised already when the page opens, so the list starts on its placeholder instead of an
        // earlier list's rows.
        EXPECT_TRUE(Holders::videoByID()->loading());
        EXPECT_TRUE(journalWords().empty());  // no ad, nothing loaded by the sheet
        // Back to the caller alone, as the stack check of the next round expects.
        Navigator::instance().pop();
    }
}

TEST_F(MoreHome, TheChannelGridTakesASecondRowFromThirteenChannels) {
    MoreHomeDialogState *sheet = openSheet();
    // The two sides of the limit: 12 channels still fit one row, 13 need two.
    for (const auto &[count, rows] : {std::pair{12, 1}, std::pair{13, 2}}) {
        Json result = Json::array();
        for (int i = 1; i <= count; ++i) result.push_back({{"id", i}, {"name", "C" + std::to_string(i)}});
        answerOnce("get_channel", {{"status", 200}, {"message", "Channels"}, {"result", result}});
        // The sheet stays open; its row count follows the holder's new list.
        core::runTask(Holders::home()->getChannel());
        EXPECT_EQ(sheet->channelRows(), rows) << count;
    }
}

}  // namespace
