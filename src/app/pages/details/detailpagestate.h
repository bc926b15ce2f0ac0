#pragma once
#include <QCoro/QCoroTask>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqml.h>
#include <memory>
#include <optional>

#include "model/contentdetailmodel.h"
#include "model/playermodel.h"
#include "players/videocontroller.h"
#include "provider/detailholder.h"
#include "utils/inflightguard.h"

class QVideoSink;

// What the video and the show detail pages share: the data step that loads the title's details
// and related titles, the page state chosen at each redraw, the trailer in the header, the body's
// derived lines, and the taps of the cast grid, the director block and the related row.
//
// The page as a whole follows its holder only when it redraws (end of the data step, trailer
// start and end, pull-to-refresh); the lower block (related, cast, director, seasons) follows the
// holder live through `lowerChanged`.
class DetailPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the detail page states")
    Q_PROPERTY(qint64 videoId READ videoId WRITE setVideoId NOTIFY idsChanged)
    Q_PROPERTY(qint64 subVideoType READ subVideoType WRITE setSubVideoType NOTIFY idsChanged)
    Q_PROPERTY(qint64 videoType READ videoType WRITE setVideoType NOTIFY idsChanged)
    Q_PROPERTY(qint64 typeId READ typeId WRITE setTypeId NOTIFY idsChanged)

    Q_PROPERTY(ViewState viewState READ viewState NOTIFY changed)
    // The last load of the title got no usable reply: with nothing of it held the page says so
    // in place of the body; otherwise the body it showed stays, with the failure over it. Both
    // with a retry.
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY changed)
    // What the empty page says: a kids profile is not given the titles outside it, anyone else a
    // title the service does not have (an interface-text key).
    Q_PROPERTY(QString emptyTitleKey READ emptyTitleKey NOTIFY changed)
    // The title as it stood at the last redraw.
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString posterUrl READ posterUrl NOTIFY changed)
    // Each part of the information line; the page draws a dot after every one.
    Q_PROPERTY(QStringList infoParts READ infoParts NOTIFY changed)
    // "dd MMM, yyyy" in the interface language for titles of video type 5 with a readable release
    // date; else empty.
    Q_PROPERTY(QString releaseDateText READ releaseDateText NOTIFY changed)
    Q_PROPERTY(bool channelOriginal READ channelOriginal NOTIFY idsChanged)
    Q_PROPERTY(bool premiumTag READ premiumTag NOTIFY changed)
    Q_PROPERTY(bool isRent READ isRent NOTIFY changed)
    Q_PROPERTY(QString categoryLine READ categoryLine NOTIFY changed)
    Q_PROPERTY(QString languageLine READ languageLine NOTIFY changed)
    Q_PROPERTY(QString descriptionHtml READ descriptionHtml NOTIFY changed)
    Q_PROPERTY(QString rentStatus READ rentStatus NOTIFY changed)

    // The lower block, live.
    Q_PROPERTY(QVariantList related READ related NOTIFY lowerChanged)
    Q_PROPERTY(QVariantList cast READ cast NOTIFY lowerChanged)
    // The first director ({id, name, image, personalInfo}), or an empty map.
    Q_PROPERTY(QVariantMap director READ director NOTIFY lowerChanged)

    // The header: the trailer view while the trailer plays, the poster otherwise.
    Q_PROPERTY(bool trailerShown READ trailerShown NOTIFY trailerChanged)
    Q_PROPERTY(QObject *videoSink READ videoSinkObject WRITE setVideoSinkObject NOTIFY trailerChanged)
    // Pull-to-refresh: true during its 1500 ms wait.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)

    // The watch button, the action row and the rent tag, live: they follow the page's holders
    // (and the download holder) as they change.
    // The watch button's label: an interface-text key when `watchLabelIsKey`, a plain text otherwise.
    Q_PROPERTY(QString watchLabel READ watchLabel NOTIFY actionsChanged)
    Q_PROPERTY(bool watchLabelIsKey READ watchLabelIsKey NOTIFY actionsChanged)
    // How far the viewer got, 0..1; -1 draws no progress line.
    Q_PROPERTY(double watchProgress READ watchProgress NOTIFY actionsChanged)
    // The row's second button: "startover" or "trailer".
    Q_PROPERTY(bool startOverShown READ startOverShown NOTIFY actionsChanged)
    Q_PROPERTY(bool bookmarked READ bookmarked NOTIFY actionsChanged)
    Q_PROPERTY(bool likeShown READ likeShown NOTIFY actionsChanged)
    Q_PROPERTY(bool liked READ liked NOTIFY actionsChanged)
    // "" (none), "purchased", "rent", "parent" (a kids profile) or "recording" (a payment for
    // the rental waits to be recorded: nothing is offered for payment); the rent button's plain
    // label.
    Q_PROPERTY(QString rentButton READ rentButton NOTIFY actionsChanged)
    Q_PROPERTY(QString rentLabel READ rentLabel NOTIFY actionsChanged)
    // "" (none), "expiry" (a rental with its date) or "badge" (the currency badge and "renttag").
    Q_PROPERTY(QString rentTag READ rentTag NOTIFY actionsChanged)
    Q_PROPERTY(bool rentRunning READ rentRunning NOTIFY actionsChanged)
    // "dd MMM, yyyy" in the interface language of a running rental; empty otherwise.
    Q_PROPERTY(QString rentExpiryText READ rentExpiryText NOTIFY actionsChanged)
    Q_PROPERTY(QString currencySymbol READ currencySymbol NOTIFY actionsChanged)
    // The video page's download button: {shown, kind ("progress", "complete", "download"), percent}.
    Q_PROPERTY(QVariantMap downloadButton READ downloadButton NOTIFY actionsChanged)
public:
    enum class ViewState { Loading, Empty, Page };
    Q_ENUM(ViewState)

    static constexpr std::chrono::milliseconds kRefreshDelay{1500};
    static constexpr std::chrono::milliseconds kHlsWarmUp{300};
    static constexpr std::chrono::milliseconds kHlsSettle{120};

    // How a trailer address is warmed up before it plays: a stream playlist (".m3u8" anywhere)
    // plays muted for a moment, and one whose address ends in ".m3u8" waits a little more.
    struct WarmUp {
        bool muted = false;
        bool settle = false;
        bool operator==(const WarmUp &) const = default;
    };
    static WarmUp warmUpOf(const QString &link);

    // Tests put fakes here; an empty function restores the QtMultimedia player.
    static void setTrailerFactory(VideoControllerFactory factory);
    // Parses a "release_date" text (a date, or a date with a time of day); invalid when unreadable.
    static QDate parseReleaseDate(const QString &text);

    ~DetailPageState() override;

    qint64 videoId() const { return m_ids.videoId; }
    qint64 subVideoType() const { return m_ids.subVideoType; }
    qint64 videoType() const { return m_ids.videoType; }
    qint64 typeId() const { return m_ids.typeId; }
    void setVideoId(qint64 v);
    void setSubVideoType(qint64 v);
    void setVideoType(qint64 v);
    void setTypeId(qint64 v);
    const DetailHolder::Ids &ids() const { return m_ids; }

    ViewState viewState() const { return m_viewState; }
    bool loadFailed() const { return m_detailFailed && m_viewState != ViewState::Loading; }
    QString emptyTitleKey() const;
    QString title() const;
    QString posterUrl() const;
    QStringList infoParts() const { return m_infoParts; }
    QString releaseDateText() const;
    bool channelOriginal() const { return m_ids.videoType == 5; }
    bool premiumTag() const { return m_premiumTag; }
    bool isRent() const { return m_shown && m_shown->isRent.value_or(0) == 1; }
    QString categoryLine() const;
    QString languageLine() const;
    QString descriptionHtml() const;
    QString rentStatus() const { return m_rentStatus.value_or(QString()); }
    const std::optional<QString> &rentStatusValue() const { return m_rentStatus; }
    const std::optional<QList<contentdetailmodel::Cast>> &directorList() const { return m_directorList; }

    QVariantList related() const;
    QVariantList cast() const;
    QVariantMap director() const;

    bool trailerShown() const { return m_trailerShown; }
    VideoController *trailerController() const { return m_trailer.get(); }
    QObject *videoSinkObject() const;
    void setVideoSinkObject(QObject *sink);
    bool refreshing() const { return m_refreshing; }

    // After the first frame: the data step, unforced.
    Q_INVOKABLE void start();
    // The failure's retry: the title loads again.
    Q_INVOKABLE void retry();
    // Pull-to-refresh (a drag past the top, or F5).
    Q_INVOKABLE void refresh();
    // Draws the page again from what the holders hold now.
    Q_INVOKABLE void redraw();
    // A link of the description: opened outside the application when it is a web address.
    Q_INVOKABLE void openLink(const QString &link);
    // A person of the cast grid or the director block.
    Q_INVOKABLE void openPerson(qint64 id, const QString &name);
    Q_INVOKABLE void openDirector();
    // A title of the related row; it takes this page's place.
    Q_INVOKABLE void openRelated(int index);
    Q_INVOKABLE void openViewAll();
    // Pauses the header trailer (the playback start calls this first).
    Q_INVOKABLE void pauseTrailer();

    // The data step: the details and related titles, then the trailer, subtitles and directors.
    QCoro::Task<> getData(bool forceRefresh);

    virtual QString watchLabel() const = 0;
    virtual bool watchLabelIsKey() const = 0;
    virtual double watchProgress() const = 0;
    virtual bool startOverShown() const = 0;
    bool bookmarked() const;
    bool likeShown() const;
    bool liked() const;
    QString rentButton() const;
    QString rentLabel() const;
    QString rentTag() const;
    bool rentRunning() const;
    QString rentExpiryText() const;
    QString currencySymbol() const;
    virtual QVariantMap downloadButton() const { return {{QStringLiteral("shown"), false}}; }

    // Whether a rental that ends at `expiry` (an ISO date or date-time; local time without a
    // zone) still runs now. False for an empty or unreadable text.
    static bool checkExpiry(const QString &expiry);

    // The watch button of the page.
    Q_INVOKABLE virtual void watch() = 0;
    // The trailer button of a channel original.
    Q_INVOKABLE void playTrailer();
    Q_INVOKABLE void tapRent();
    Q_INVOKABLE void tapTrailerOrStartOver();
    Q_INVOKABLE void tapWatchlist();
    Q_INVOKABLE void tapLike();
    Q_INVOKABLE void tapMore();
    // The share dialog of the title (the browser layout's own button).
    Q_INVOKABLE void tapShare();
    Q_INVOKABLE virtual void tapDownload() {}
    // A part of the page (a show's episode list) closed the sign-in it opened over the page:
    // the title is read again for whoever is signed in now.
    Q_INVOKABLE void reloadAfterSignIn();

    // The playback start of the page: "Video" or "Show" (the watch button), "startOver", "Trailer".
    // A run already on its way (a double click) lets no second one start.
    virtual QCoro::Task<> openPlayer(QString playType) = 0;
    QCoro::Task<> rent();
    QCoro::Task<> more();

signals:
    void idsChanged();
    void changed();
    void lowerChanged();
    void trailerChanged();
    void actionsChanged();
    // The player was left by its comments button: the page opens its comments.
    void commentsRequested();

protected:
    // The information line and the premium tag of the record shown, read again: what they
    // depend on beside the record (a show's episode to resume) has changed.
    void refreshInfoLine();
    explicit DetailPageState(DetailHolder *holder, QObject *parent);

    DetailHolder *holder() const { return m_holder; }
    // The held detail record, when the holder holds this page's title whole.
    const contentdetailmodel::Result *ownRecord() const;
    // Whether the page still shows and has not begun closing.
    bool alive() const;
    // The closing steps every page ends with: forget the trailer players.
    void releaseTrailer();
    void beginClosing() { m_closing = true; }

    // What differs between the pages.
    virtual bool raisesLoadingOnDataStep() const = 0;
    virtual void afterDetailLoaded(const contentdetailmodel::Result &record) = 0;
    // The running time of the information line, when it has one.
    virtual std::optional<QString> durationPart(const contentdetailmodel::Result &record) const = 0;
    virtual bool premium(const contentdetailmodel::Result &record) const = 0;
    // Whether the director's picture passes the ad gate first.
    virtual bool directorThroughAdGate() const = 0;

    // Starts the trailer set-up of the held record without waiting for it.
    void setUpTrailer(const contentdetailmodel::Result &record);

    // The stop time the more sheet is opened with; none: the more button does nothing.
    virtual std::optional<qint64> moreStopTime() const = 0;
    virtual void toggleBookmark() = 0;
    virtual void toggleLike() = 0;
    // Opens the player through the ad gate; a result of true reloads the page. `pass` keeps
    // further plays out until the player has closed.
    void playThroughAdGate(PlayerModel model, std::shared_ptr<InFlightGuard::Pass> pass);
    // The same without the ad gate.
    void startPlayer(PlayerModel model, std::shared_ptr<InFlightGuard::Pass> pass);
    // The product package the rent checkout gets.
    virtual QString rentProductPackage(const contentdetailmodel::Result &record) const;
    // Where the person, related-title and view-all taps lead, once the page has checked it
    // still shows.
    virtual void openPersonPage(qint64 id, const QString &name);
    virtual void openRelatedPage(qint64 videoType, qint64 typeId, qint64 videoId, qint64 subVideoType);
    virtual void openViewAllPage();
    virtual QCoro::Task<> afterPlayer(bool result) = 0;
    // The held details belonged to another title when the page came back on top.
    virtual QCoro::Task<> reloadOwnTitle();
    // What a signed-out tap asked for; once the viewer has signed in it is carried out.
    enum class AfterSignIn { Nothing, Like, Watchlist, Rent, Download };
    // True when a page that reads the same holders lies over this page: its read is then put
    // off until it is on top again.
    bool putOffWhileCovered();
    // Sign-in over this page, which the viewer comes back to; the title is then read again, so
    // the page shows the viewer's own watchlist, like, purchases and progress, and `then` is
    // carried out once if that viewer may do it.
    QCoro::Task<> signInAndReload(AfterSignIn then = AfterSignIn::Nothing);
    // The download a signed-out tap asked for, with the title read again for the viewer.
    virtual void downloadAfterSignIn() {}
    // The bottom sheet of the page's options; completes with the chosen entry's label, or empty.
    QCoro::Task<QString> chooseOption(QVariantList entries, QString title = {}, QString note = {});

    InFlightGuard m_playGuard;

private:
    QCoro::Task<> playTask(PlayerModel model, std::shared_ptr<InFlightGuard::Pass> pass);
    void carryOut(AfterSignIn step);
    // A payment kept to be recorded was recorded: what the page offers changes.
    void afterKeptPaymentRecorded();
    QCoro::Task<> loadTrailer(QString link, QString type);
    void watchTrailer();
    void updateTrailerShown();
    QCoro::Task<> refreshLater();
    // Whether no page or sheet lies over this page.
    bool onTop() const;
    // The stack changed: the trailer plays only while the page is on top, and a page back on top
    // reloads its title when the shared holder holds another one or a read was put off.
    void followStack();
    QCoro::Task<> reloadWhenBack();
    QCoro::Task<> openPersonTask(qint64 id, QString name);
    void scheduleRedraw();
    QStringList infoPartsOf(const contentdetailmodel::Result &record) const;

    DetailHolder *m_holder;
    DetailHolder::Ids m_ids;
    ViewState m_viewState = ViewState::Loading;
    // The record shown since the last redraw.
    std::optional<contentdetailmodel::Result> m_shown;
    QStringList m_infoParts;
    bool m_premiumTag = false;
    bool m_detailFailed = false;
    std::optional<QString> m_rentStatus;
    std::optional<QList<contentdetailmodel::Cast>> m_directorList;

    std::unique_ptr<VideoController> m_trailer;
    QPointer<QVideoSink> m_videoSink;
    bool m_trailerShown = false;
    bool m_trailerCompleted = false;
    // The trailer was silenced by a page over this one (or became ready under it).
    bool m_trailerCovered = false;
    bool m_reloading = false;
    // A read was asked for while the page was covered.
    bool m_readWhenOnTop = false;
    QString m_trailerError;

    bool m_refreshing = false;
    bool m_started = false;
    bool m_closing = false;
};
