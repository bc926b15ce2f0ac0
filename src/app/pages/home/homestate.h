#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqml.h>
#include <chrono>
#include <optional>

#include "model/sectionlistmodel.h"
#include "model/sectiontypemodel.h"
#include "utils/inflightguard.h"
#include "utils/pagingtrigger.h"

namespace core {
class ClockTimer;
}
class HomeProvider;
class SectionDataProvider;
class BottombarProvider;
class ConnectivityProvider;
class ProfileProvider;
class RefreshRunner;

// The home screen: the content-type tabs, the banner carousel of the selected tab, its section
// rows page by page, the app bar and the continue-watching row. The selection and the data live
// in the app-wide holders, so the screen can be destroyed with its tab and made afresh.
class HomeState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The page body: "shimmer" while the types load, "failed" when the first load got no usable
    // reply (the error state with its retry), "empty" when no types could be had, "page"
    // otherwise.
    Q_PROPERTY(QString pageView READ pageView NOTIFY changed)
    // The page is shown and its last reload (types, banner or rows) got no usable reply: what it
    // showed stays, with the failure and a retry over it.
    Q_PROPERTY(bool reloadFailed READ reloadFailed NOTIFY changed)
    // No banner, no section and nothing loading: the empty state in place of the rows.
    Q_PROPERTY(bool showEmptyPage READ showEmptyPage NOTIFY changed)
    // The one section held has no items and nothing else is shown: its empty state.
    Q_PROPERTY(bool lonelyEmptySection READ lonelyEmptySection NOTIFY changed)
    // The top of the page: "shimmer", "carousel" or "blank".
    Q_PROPERTY(QString bannerView READ bannerView NOTIFY changed)
    Q_PROPERTY(bool sectionShimmer READ sectionShimmer NOTIFY changed)
    Q_PROPERTY(bool loadMore READ loadMore NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    // The type bar: each entry {name, position, more}; empty while a type is selected.
    Q_PROPERTY(QVariantList typeTabs READ typeTabs NOTIFY changed)
    Q_PROPERTY(bool typeSelected READ typeSelected NOTIFY changed)
    Q_PROPERTY(QString selectedTypeName READ selectedTypeName NOTIFY changed)
    // The current banner as a map, empty without banners.
    Q_PROPERTY(QVariantMap currentBanner READ currentBanner NOTIFY changed)
    Q_PROPERTY(int bannerCount READ bannerCount NOTIFY changed)
    Q_PROPERTY(bool bannerSubscribe READ bannerSubscribe NOTIFY changed)
    // Autoplay stops while the pointer is over the carousel or drags it, and while nobody can see
    // it (scrolled away, under another page, the window minimised or hidden).
    Q_PROPERTY(bool carouselHeld READ carouselHeld WRITE setCarouselHeld NOTIFY carouselHeldChanged)
    // The app bar.
    Q_PROPERTY(bool subscribeVisible READ subscribeVisible NOTIFY changed)
    Q_PROPERTY(bool subscribeBought READ subscribeBought NOTIFY changed)
    Q_PROPERTY(QString packageName READ packageName NOTIFY changed)
    // "stuff" (no profile), "kids" or "image".
    Q_PROPERTY(QString avatarKind READ avatarKind NOTIFY changed)
    Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY changed)
    Q_PROPERTY(QString currencySymbol READ currencySymbol NOTIFY changed)
public:
    static constexpr std::chrono::milliseconds kCarouselTurn{10000};
    // While the failure bar shows over what the page kept, it reads again this often by itself.
    static constexpr std::chrono::milliseconds kQuietRetryEvery{30000};

    explicit HomeState(QObject *parent = nullptr);
    ~HomeState() override;

    QString pageView() const;
    bool reloadFailed() const;
    bool showEmptyPage() const;
    bool lonelyEmptySection() const;
    QString bannerView() const;
    bool sectionShimmer() const;
    bool loadMore() const;
    bool refreshing() const;
    QVariantList typeTabs() const;
    bool typeSelected() const;
    QString selectedTypeName() const;
    QVariantMap currentBanner() const;
    int bannerCount() const;
    bool bannerSubscribe() const;
    bool carouselHeld() const { return m_carouselHeld; }
    void setCarouselHeld(bool held);
    std::optional<QString> subscriptionStatus() const { return m_subscriptionStatus; }
    bool subscribeVisible() const;
    bool subscribeBought() const;
    QString packageName() const;
    QString avatarKind() const;
    QString avatarUrl() const;
    QString currencySymbol() const;
    bool carouselTurning() const;

    // ---- rules the page draws with -------------------------------------------------------
    // The row of a section's layout word: {kind: "plain"|"ranked"|"shorts"|"category"|
    // "language"|"channel", height, tileWidth, tileHeight, spacing, leading, rows, picture}.
    Q_INVOKABLE static QVariantMap rowLayout(const QString &screenLayout, int itemCount);
    static qreal getRemainingDataHeight(const QString &screenLayout, int itemCount);
    Q_INVOKABLE static QString bannerTitle(const QString &name);
    Q_INVOKABLE static QString languageLine(const QVariant &totalLanguage);
    Q_INVOKABLE static QString categoryLine(const QString &categoryName);
    // The progress of a continue-watching tile, 0..1.
    Q_INVOKABLE double progressOf(int section, int item) const;

    // ---- what the page reports ----------------------------------------------------------
    // After the first frame: the load of the whole screen.
    Q_INVOKABLE void start();
    // The page scrolled to its end.
    Q_INVOKABLE void endReached();
    // The viewer pulled the page down past its top, or pressed F5.
    Q_INVOKABLE void refresh();
    // The error state's retry (its button, F5 or a pull): the part that failed loads again.
    Q_INVOKABLE void retry();
    // The page's own scroll: towards its end (content moving up) or towards its start.
    Q_INVOKABLE void pageScrolled(bool towardsEnd);
    Q_INVOKABLE void selectType(int position);
    Q_INVOKABLE void closeSelectedType();
    Q_INVOKABLE void openMore();
    Q_INVOKABLE void openItem(int section, int item);
    Q_INVOKABLE void playItem(int section, int item);
    Q_INVOKABLE void openViewAll(int section);
    Q_INVOKABLE void openLookup(int section, int item);
    // The banner's background (gated) and a carousel page (not gated).
    Q_INVOKABLE void openBanner();
    Q_INVOKABLE void openBannerPage(int index);
    Q_INVOKABLE void bannerMainAction();
    Q_INVOKABLE void toggleBookmark();
    // The carousel turned to `index` (by itself or by the viewer).
    Q_INVOKABLE void bannerPageChanged(int index);
    Q_INVOKABLE void tapSubscribe();
    Q_INVOKABLE void openSettings();

    // ---- the algorithms, for the page's own use and for tests ------------------------------
    QCoro::Task<> getData();
    // `keepShown`: a reload of the tab shown, whose rows stay until the new ones arrive (and
    // after a failure); otherwise the previous tab's rows go at once.
    QCoro::Task<> getTabData(int position, std::optional<SectionTypeModel> types, bool keepShown = false);
    QCoro::Task<> fetchSectionData(qint64 currentPage);
    QCoro::Task<> openDetailPage(qint64 videoId, qint64 subVideoType, qint64 videoType, qint64 typeId);
    QCoro::Task<> openPlayer(int section, int item);
    bool playInFlight() const { return m_playGuard.busy(); }

signals:
    void changed();
    // The page scrolls back to its top (over 100 ms).
    void scrollToTop();
    void carouselHeldChanged();

private:
    void followPaging();
    // The selected tab's first page is on its way (not a further page).
    bool firstPageLoading() const;
    bool sectionsFailed() const;
    QCoro::Task<> setSelectedTab(int position);
    QCoro::Task<> selectTypeGated(int position);
    QCoro::Task<> refreshBody();
    QCoro::Task<> loadMoreSheetLists();
    void connectionChanged();
    // Back on top after pages opened over it: a play that ended meanwhile moved the viewer's
    // place, so the continue-watching row is read again.
    void followStack();
    QCoro::Task<> rereadRows();
    // The backend answers again while the page shows a failure over what it kept: what failed
    // is read once more, leaving the viewer where they are.
    void retryQuietly();
    QCoro::Task<> quietRetry();
    void turnCarousel();
    void updateCarouselTimer();
    const sectionlistmodel::Datum *itemAt(int section, int item) const;
    const sectionlistmodel::Result *sectionAt(int section) const;

    HomeProvider *homeProvider;
    SectionDataProvider *sectionDataProvider;
    BottombarProvider *bottombarProvider;
    ConnectivityProvider *connectivityProvider;
    ProfileProvider *profileProvider;
    std::optional<QString> m_subscriptionStatus;
    RefreshRunner *m_refresh;
    core::ClockTimer *m_carouselTimer;
    PagingTrigger m_paging;
    InFlightGuard m_playGuard;
    bool m_carouselHeld = false;
    // The last load of the types, or of the selected tab's first page, got no usable reply.
    bool m_typesFailed = false;
    bool m_sectionsFailed = false;
    // The last load of the types failed while earlier types were held (and stay shown).
    bool m_typesReloadFailed = false;
    // This page's own read of the types is on its way.
    bool m_typesInFlight = false;
    bool m_wasOnline = false;
    // The player holder's count of positions sent, when this page was last on top.
    int m_positionsSeen = 0;
    bool m_started = false;
    bool m_firstPageLoading = false;
    // A read of the rows that leaves the page where it is (not back to its top).
    bool m_rereading = false;
    // A further page of rows was asked for and has not yet ended.
    bool m_furtherPageLoading = false;
    bool m_quietRetry = false;
    std::optional<qint64> m_lastQuietRetry;
    static constexpr std::chrono::milliseconds kQuietRetryGap{10000};
    core::ClockTimer *m_quietRetryTimer = nullptr;
};
