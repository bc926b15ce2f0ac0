// The next-episode card closed by the viewer: its count stops where it stood, and a close during
// the card's fade after the last second starts no next episode.
#include <gtest/gtest.h>

#include "core/clock.h"
#include "support.h"
#include "utils/navigator.h"

namespace countdowncancel {
namespace {

using namespace playertest;
using namespace std::chrono_literals;

class CountdownCancel : public ClockedPlayerFixture {
protected:
    static episodebyseasonmodel::Result episode(qint64 id, const QString &path) {
        episodebyseasonmodel::Result e;
        e.id = id;
        e.description = QStringLiteral("Episode %1").arg(id);
        e.video320 = mediaUrl(path);
        return e;
    }
    // The first of two episodes of a free show, playing 50 seconds before its end: the card shows
    // and counts down from 5.
    void playToTheCard() {
        PlayerModel m = request(QStringLiteral("Show"), 0);
        m.episodeId = 11;
        m.currentEpiPos = 0;
        m.episodeList = QList<episodebyseasonmodel::Result>{episode(11, QStringLiteral("/media/video/320.mp4")),
                                                            episode(12, QStringLiteral("/media/video/480.mp4"))};
        result = open(m);
        ASSERT_TRUE(waitPlaying());
        page = state();
        controller()->dur = 24min;
        controller()->tick(23min + 10s);
        ASSERT_TRUE(page->countdownShown());
        ASSERT_EQ(page->countdownSeconds(), 5);
    }
    // Nothing replaced the page: it is still the first episode's, open, with no result.
    void expectTheFirstEpisodeStays() {
        settle();
        EXPECT_FALSE(result->has_value());
        EXPECT_EQ(Navigator::instance().current().name, QStringLiteral("PlayerVideo"));
        ASSERT_FALSE(page.isNull());
        EXPECT_EQ(state(), page.data());
        EXPECT_EQ(page->request().episodeId, 11);
        EXPECT_FALSE(page->countdownShown());
    }

    QPointer<PlayerVideoState> page;
};

TEST_F(CountdownCancel, AClosedCardStopsCountingWhereItStood) {
    ASSERT_NO_FATAL_FAILURE(playToTheCard());
    clock.advance(2000ms);
    ASSERT_EQ(page->countdownSeconds(), 3);
    const double progress = page->countdownProgress();
    page->cancelNextEpisode();
    clock.advance(10000ms);
    EXPECT_EQ(page->countdownSeconds(), 3);
    EXPECT_DOUBLE_EQ(page->countdownProgress(), progress);
    expectTheFirstEpisodeStays();
}

TEST_F(CountdownCancel, ACloseDuringTheFadeAfterTheLastSecondStartsNothing) {
    ASSERT_NO_FATAL_FAILURE(playToTheCard());
    clock.advance(5000ms);
    // The count is over and the card fades before the next episode would start.
    ASSERT_EQ(page->countdownOpacity(), 0.0);
    ASSERT_FALSE(result->has_value());
    page->cancelNextEpisode();
    clock.advance(PlayerVideoState::kCardFade + 1000ms);
    expectTheFirstEpisodeStays();
}

}  // namespace
}  // namespace countdowncancel
