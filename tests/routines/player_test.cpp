// Playback preparation and the choice of player.
#include <QLoggingCategory>

#include "core/errors.h"
#include "core/trace.h"
#include "navigation/playerutils.h"
#include "platform/fakescreencapture.h"
#include "platform/platformservices.h"
#include "support.h"
#include "utils/constant.h"
#include "utils/loadingoverlay.h"
#include "utils/messenger.h"
#include "utils/sessionutils.h"
#include "webservice/dioclient.h"

namespace routinestest {
namespace {

class PlayerChoiceTest : public RoutinesTest {};

// Builds the smallest request the choice depends on. The fixed id 42 is what the web player rows
// expect at the end of their path, and fields not set here, such as the embed address and the
// episode id, keep their defaults.
PlayerModel request(const char *uploadType, const char *videoUrl, const char *playType = "Video") {
    PlayerModel model;
    model.playType = QString::fromLatin1(playType);
    model.uploadType = QString::fromLatin1(uploadType);
    model.videoUrl = QString::fromLatin1(videoUrl);
    model.videoId = 42;
    model.videoTitle = QStringLiteral("A title");
    return model;
}

TEST_F(PlayerChoiceTest, EachUploadTypeOpensItsPlayer) {
    // A grant with both fields filled. The same upload type opens PlayerVdoCipher with it and
    // falls back to PlayerVideo without it.
    vdociphermodel::Result grant;
    grant.otp = QStringLiteral("secret");
    grant.playbackInfo = QStringLiteral("info");
    struct Case {
        const char *what;
        PlayerModel model;
        QString page;
        QString webPlayerPath;  // PlayerWebView only
    };
    // Takes the model by value, changes that copy and returns it, so a row can set extra fields
    // inline without touching another row.
    auto with = [](PlayerModel m, auto change) {
        change(m);
        return m;
    };
    // The upload type is matched whatever its case, and a youtube or vimeo type wins even over a
    // plain mp4 address. For external and live types the address decides: youtu.be opens
    // PlayerYoutube, while an m3u8 stream on another host opens PlayerVideo.
    const QList<Case> cases{
        {"youtube", request("youtube", "https://cdn.example/a.mp4"), "PlayerYoutube", {}},
        {"youtube in capitals", request("YouTube", "https://cdn.example/a.mp4"), "PlayerYoutube", {}},
        {"vimeo", request("vimeo", "https://cdn.example/a.mp4"), "PlayerVimeo", {}},
        {"external on the vimeo player", request("external", "https://player.vimeo.com/video/76979871"), "PlayerVimeo", {}},
        {"external on youtube", request("external", "https://www.YouTube.com/watch?v=aqz-KE-bpKQ"), "PlayerYoutube", {}},
        {"live stream on the short link", request("live_stream_url", "https://youtu.be/aqz-KE-bpKQ"), "PlayerYoutube", {}},
        {"external plain stream", request("external", "https://cdn.example/live/index.m3u8"), "PlayerVideo", {}},
        {"live plain stream", request("live_stream_url", "https://cdn.example/live/index.m3u8"), "PlayerVideo", {}},
        {"drm with grant", with(request("vdocipher_id", "abc"), [&](PlayerModel &m) { m.cipherMediaDetails = grant; }),
         "PlayerVdoCipher", {}},
        {"drm without grant", request("vdocipher_id", "abc"), "PlayerVideo", {}},
        {"drm with an embed address", request("vdocipher_id", "https://host.example/embed/1"), "PlayerVideo", {}},
        {"server video", request("server_video", "https://cdn.example/a.mp4"), "PlayerVideo", {}},
        {"download", request("server_video", "/home/me/file.mp4", "Download"), "PlayerVideo", {}},
        {"embed upload", request("embed_url", "https://cdn.example/e/1"), "PlayerWebView", "/admin_panel/player/42"},
        {"embed upload on youtube", request("embed_url", "https://www.youtube.com/embed/x"), "PlayerVideo", {}},
        {"iframe in the address", request("server_video", "<iframe src=\"https://stream.example/v/9\"></iframe>"),
         "PlayerWebView", "/admin_panel/player/42"},
        {"embed address of an episode",
         with(request("external", "https://cdn.example/a.mp4"),
              [](PlayerModel &m) {
                  m.embedUrl = QStringLiteral("https://host.example/embed/9");
                  // The episode id takes the place of the video id in the web player's path, so
                  // this row ends in 77 and not in 42.
                  m.episodeId = 77;
              }),
         "PlayerWebView", "/admin_panel/player/77"},
        {"embed address of a trailer",
         with(request("external", "https://cdn.example/a.mp4", "Trailer"),
              [](PlayerModel &m) { m.embedUrl = QStringLiteral("https://host.example/embed/9"); }),
         "PlayerVideo", {}},
        {"outside embed service", request("external", "https://www.dailymotion.com/video/x8abc"), "PlayerWebView",
         "/admin_panel/player/42"},
    };
    const QUrl backend = DioClient::instance().baseUrl();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The stub of the expected page closes at once with true, and that value must come back as
        // the result of openPlayer.
        stubs->closeWith(c.page, true);
        auto result = start(Utils::openPlayer(caller, c.model));
        ASSERT_TRUE(waitUntil([&] { return result->done(); }));
        EXPECT_EQ(*result->value, QVariant(true));
        // Exactly one page may have opened. The assertion also guards the index into the list on
        // the next line.
        ASSERT_EQ(stubs->openedNames(), QStringList{c.page});
        const QVariantMap &args = stubs->opened[0].args;
        if (c.webPlayerPath.isEmpty()) {
            // The player gets the request as it was built, the address's case included.
            EXPECT_EQ(args.value(QStringLiteral("model")).value<PlayerModel>(), c.model);
        } else {
            QUrl expected = backend;
            // Replaces the whole path of the backend address and keeps its scheme, host and port,
            // so the player path starts at the server's root.
            expected.setPath(c.webPlayerPath);
            // The whole map is compared, so the web player must get the address and no other
            // argument.
            EXPECT_EQ(args, (QVariantMap{{QStringLiteral("url"), expected.toString()}}));
        }
        // The stubs live for the whole test; without this the next row would find two opened
        // pages.
        stubs->opened.clear();
    }
}

TEST(PlaybackLists, QualitiesKeepTheirOrderAndLeaveOutEmptyAddresses) {
    using Q = QList<QualityModel>;
    struct Case {
        // The fields follow the argument order of setQualityURLs, where 1080 comes first. The
        // resulting list runs upward instead, with 1080p last.
        QString a1080, a320, a480, a720;
        Q expected;
    };
    const Case cases[] = {
        {"", "u320", "", "u720", Q{{"320p", "u320"}, {"720p", "u720"}}},
        {"", "", "", "", Q{}},
        {"u1080", "", "", "", Q{{"1080p", "u1080"}}},
        {"u1080", "u320", "u480", "u720", Q{{"320p", "u320"}, {"480p", "u480"}, {"720p", "u720"}, {"1080p", "u1080"}}},
        {"", " ", "", "", Q{{"320p", " "}}},  // blanks are an address
    };
    for (const Case &c : cases) {
        Utils::setQualityURLs(c.a1080, c.a320, c.a480, c.a720);
        EXPECT_EQ(Constant::resolutionsUrls, c.expected);
    }
    // A player keeps the list it took when the next playback is prepared.
    Utils::setQualityURLs("", "first", "", "");
    // A copy, not a reference: the next call empties the shared list, and the copy must still hold
    // its 320p entry.
    const QList<QualityModel> taken = Constant::resolutionsUrls;
    Utils::setQualityURLs("", "", "", "");
    EXPECT_EQ(taken, (Q{{"320p", "first"}}));
}

// Labels and addresses are paired by position, and a pair with an empty address is dropped. With
// English/u1, English/u2 and Hindi/u3, the second pair overwrites the address of the first,
// leaving English/u2 and then Hindi/u3. An empty label is a label like any other, so two of them
// merge as well.
TEST(PlaybackLists, SubtitlesOfOneLabelBecomeOneEntryWithTheLaterAddress) {
    using S = QList<SubTitleModel>;
    struct Case {
        QString l1, l2, l3, u1, u2, u3;
        S expected;
    };
    const Case cases[] = {
        {"English", "English", "Hindi", "u1", "u2", "u3", S{{"English", "u2"}, {"Hindi", "u3"}}},
        {"English", "Spanish", "Hindi", "u1", "", "u3", S{{"English", "u1"}, {"Hindi", "u3"}}},
        {"", "", "French", "u1", "u2", "u3", S{{"", "u2"}, {"French", "u3"}}},
        {"English", "Spanish", "Hindi", "", "", "", S{}},
    };
    for (const Case &c : cases) {
        Utils::setSubtitleURLs(c.l1, c.l2, c.l3, c.u1, c.u2, c.u3);
        EXPECT_EQ(Constant::subtitleUrls, c.expected);
    }
    // Fills the quality list first, so that the clearing has something to remove.
    Utils::setQualityURLs("", "q", "", "");
    Utils::clearQualitySubtitle();
    EXPECT_TRUE(Constant::resolutionsUrls.isEmpty());
    EXPECT_TRUE(Constant::subtitleUrls.isEmpty());
}

// Every line the build writes while it exists, whatever its category, the developer log's with
// every level turned on. A release build keeps no developer log (its trace sites are compiled
// away) but its other categories still write: those lines must keep secrets out as well.
struct LogCapture {
    // The lists are static and outlive each capture, so they are emptied before the handler is
    // installed; otherwise lines from an earlier test would count here.
    LogCapture() {
        all().clear();
        developerLog().clear();
        QLoggingCategory::setFilterRules(QStringLiteral("velmora.*.debug=true"));
        // Qt takes a plain function pointer as its handler, so the lambda can capture nothing and
        // reaches the lists through static functions.
        previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &line) {
            all().append(line);
            // The category may be null, hence the check before the comparison. A developer log
            // line lands in both lists.
            if (context.category && qstrcmp(context.category, "velmora.trace") == 0) developerLog().append(line);
        });
    }
    // Puts back the handler that was active before, so lines are captured only while the object is
    // in scope.
    ~LogCapture() {
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
    }
    static QStringList &all() {
        static QStringList captured;
        return captured;
    }
    static QStringList &developerLog() {
        static QStringList captured;
        return captured;
    }
    QtMessageHandler previous;
};

// Whether this build writes the developer log: test and application are built alike.
#ifdef VELMORA_NO_TRACE
constexpr bool kDeveloperLog = false;
#else
constexpr bool kDeveloperLog = true;
#endif

class GrantTest : public RoutinesTest {};

TEST_F(GrantTest, TheOverlayShowsWhileTheGrantIsFetchedAndHidesHoweverItEnds) {
    // Grant is a reply with status 200 and a result. Refused is still a reply, but with status
    // 400, no result and a message shown to the user. NoReply means the call finished normally
    // with an empty optional.
    enum Ends { Grant, Refused, NoReply };
    struct Case {
        const char *what;
        standin::Fault fault;
        Ends ends;
    };
    const Case cases[] = {
        {"a slow grant", standin::Fault::delay(400), Grant},
        {"a refusal", standin::Fault::Status400Envelope, Refused},
        {"HTTP 500", standin::Fault::Http500, NoReply},
        {"a reply that is no JSON", standin::Fault::Malformed, NoReply},
        {"a grant of the wrong kind", standin::Fault::custom(200, R"({"status":200,"result":[1]})"), NoReply},
        {"an HTML page", standin::Fault::HtmlPage, NoReply},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        server().setFault("get_vdocipher_otp", c.fault);
        auto outcome = start(Utils::getVdoCipherOTP(caller, QStringLiteral("drm-1")));
        // Checked before the test waits for the outcome, so the overlay has to appear as the call
        // starts, not when the reply comes.
        EXPECT_TRUE(LoadingOverlay::instance().isShown());
        ASSERT_TRUE(waitUntil([&] { return outcome->done(); }));
        EXPECT_FALSE(LoadingOverlay::instance().isShown());
        switch (c.ends) {
        case Grant:
            // Two layers: the outer value says the task finished without throwing, the inner one
            // that it brought a reply.
            ASSERT_TRUE(outcome->value && outcome->value->has_value());
            EXPECT_EQ((*outcome->value)->status, 200);
            ASSERT_TRUE((*outcome->value)->result);
            EXPECT_TRUE((*outcome->value)->result->otp.has_value());
            break;
        case Refused:
            ASSERT_TRUE(outcome->value && outcome->value->has_value());
            EXPECT_EQ((*outcome->value)->status, 400);
            EXPECT_FALSE((*outcome->value)->result);
            EXPECT_EQ(Messenger::instance().toast().value(QStringLiteral("message")).toString(),
                      QStringLiteral("Request failed (simulated)"));
            break;
        case NoReply:
            ASSERT_TRUE(outcome->value);
            EXPECT_FALSE(outcome->value->has_value());
            break;
        }
        server().clearFaults();
    }
    const auto sent = server().lastRequest("get_vdocipher_otp");
    ASSERT_TRUE(sent);
    // Compared as parsed JSON, so spacing does not matter, but a field besides the id would fail.
    EXPECT_EQ(nlohmann::json::parse(sent->body), (nlohmann::json{{"vdocipher_id", "drm-1"}}));
}

TEST_F(GrantTest, TheGrantIsNeverWrittenToTheLog) {
    LogCapture capture;
    const std::optional<VdoCipherModel> reply = core::runTask(Utils::getVdoCipherOTP(caller, QStringLiteral("drm-2")));
    // Both secrets must be present, because the loop below dereferences them and searches each
    // line for them.
    ASSERT_TRUE(reply && reply->result && reply->result->otp && reply->result->playbackInfo);
    // The request is traced where there is a developer log, so the capture is seen at work there;
    // a release build writes none of it.
    if (kDeveloperLog)
        EXPECT_TRUE(LogCapture::developerLog().join('\n').contains(QStringLiteral("drm-2")))
            << LogCapture::all().join('\n').toStdString();
    else
        EXPECT_EQ(LogCapture::developerLog(), QStringList{});
    for (const QString &line : LogCapture::all()) {
        EXPECT_FALSE(line.contains(*reply->result->otp)) << line.toStdString();
        EXPECT_FALSE(line.contains(*reply->result->playbackInfo)) << line.toStdString();
    }
}

TEST_F(GrantTest, StreamAddressesAreLoggedWithoutTheirQuery) {
    LogCapture capture;
    // openPlayer waits for its page to close, so the stub has to close it or runTask would not
    // return. The result false plays no part here.
    stubs->closeWith(QStringLiteral("PlayerVideo"), false);
    core::runTask(Utils::openPlayer(caller, request("external", "https://cdn.example/live.m3u8?token=SIGNED123")));
    const QString log = LogCapture::all().join('\n');
    // The address up to the question mark must still be logged, which shows that the line was
    // written and only its query left out.
    if (kDeveloperLog) EXPECT_TRUE(LogCapture::developerLog().join('\n').contains(QStringLiteral("cdn.example/live.m3u8")));
    else EXPECT_EQ(LogCapture::developerLog(), QStringList{});
    // Addresses may be logged in lower case: the signature is not there in any case.
    EXPECT_FALSE(log.contains(QStringLiteral("SIGNED123"), Qt::CaseInsensitive)) << log.toStdString();
}

TEST(PlaybackSettings, TrailersPlayByThemselvesOnlyWhenTheSettingIsOne) {
    // Only the text 1 turns autoplay on; the text null and an empty value count as off, just like
    // 0.
    for (const auto &[value, plays] : {std::pair{"1", true}, std::pair{"0", false}, std::pair{"null", false}, std::pair{"", false}}) {
        Utils::storeServerSetting(QStringLiteral("auto_play_trailer"), QString::fromLatin1(value));
        EXPECT_EQ(Utils::getTrailerAutoPlay(), plays) << value;
    }
}

TEST(PlaybackSettings, ScreenCaptureProtectionIsAskedForAndUnsupportedChangesNothing) {
    auto fake = std::make_unique<platform::FakeScreenCapture>();
    // Ownership moves to PlatformServices on the next line, so this raw pointer is kept to read
    // the counter. It must not be used once the fake is replaced below.
    platform::FakeScreenCapture *seen = fake.get();
    platform::PlatformServices::setScreenCapture(std::move(fake));
    Utils::preventScreenCapture();
    EXPECT_EQ(seen->requests, 1);
    // Passing null brings back the desktop's own implementation, which answers false on the first
    // call and on a repeated one.
    platform::PlatformServices::setScreenCapture(nullptr);
    EXPECT_FALSE(platform::PlatformServices::screenCapture().protect());  // the desktop's: unsupported
    EXPECT_FALSE(platform::PlatformServices::screenCapture().protect());
}

}  // namespace
}  // namespace routinestest
