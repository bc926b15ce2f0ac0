#pragma once
#include <QAbstractItemModel>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqml.h>
#include <optional>

#include "model/continuewatchingmodel.h"
#include "model/watchlistmodel.h"
#include "pages/account/profileswitch.h"

class KeyedListModel;

// The personal space, the main frame's last tab. Signed out it invites the viewer to sign in;
// signed in it shows the plan and the masked contact, the two profiles to switch between, and
// the first page of the watchlist and of continue watching.
//
// Everything it shows follows ProfileProvider and MySpaceProvider as they answer, header
// included. The lists are MySpaceProvider's; closing the tab empties them.
class MySpaceState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The page item: navigation and the "still shown" checks go through it.
    Q_PROPERTY(QObject *page READ page WRITE setPage NOTIFY changed)
    Q_PROPERTY(ProfileSwitch *profileSwitch READ profileSwitch CONSTANT)

    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    // The kids flag is compared with exactly true or exactly false: unset is neither.
    Q_PROPERTY(bool userProfileActive READ userProfileActive NOTIFY changed)
    Q_PROPERTY(bool kidsProfileActive READ kidsProfileActive NOTIFY changed)
    Q_PROPERTY(bool showPlanBlock READ showPlanBlock NOTIFY changed)

    // The plan block: "offer" (a profile without a plan: the brand line, maybe the subscribe
    // invitation and button) or "plan" (the plan name when plans are on, and the masked contact).
    Q_PROPERTY(QString planView READ planView NOTIFY changed)
    Q_PROPERTY(bool subscriptionOn READ subscriptionOn NOTIFY changed)
    Q_PROPERTY(QString planName READ planName NOTIFY changed)
    Q_PROPERTY(QString maskedContact READ maskedContact NOTIFY changed)
    Q_PROPERTY(bool showSubscribeButton READ showSubscribeButton NOTIFY changed)

    // The user card.
    Q_PROPERTY(QString userName READ userName NOTIFY changed)
    Q_PROPERTY(QString userImage READ userImage NOTIFY changed)

    Q_PROPERTY(QAbstractItemModel *watchlist READ watchlist CONSTANT)
    Q_PROPERTY(QAbstractItemModel *continueWatching READ continueWatching CONSTANT)
    Q_PROPERTY(bool hasWatchlist READ hasWatchlist NOTIFY changed)
    Q_PROPERTY(bool hasContinueWatching READ hasContinueWatching NOTIFY changed)
    // Changes whenever the lists may show something else (progressAt and namedAt are read again).
    Q_PROPERTY(int revision READ revision NOTIFY changed)
    // A load of the tab got no usable reply: what it showed stays, with the failure and a retry.
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY changed)
public:
    explicit MySpaceState(QObject *parent = nullptr);
    ~MySpaceState() override;

    QObject *page() const { return m_page; }
    void setPage(QObject *page);
    ProfileSwitch *profileSwitch() { return &m_switch; }

    bool signedIn() const;
    bool userProfileActive() const;
    bool kidsProfileActive() const;
    bool showPlanBlock() const;
    QString planView() const;
    bool subscriptionOn() const;
    QString planName() const;
    QString maskedContact() const;
    bool showSubscribeButton() const;
    QString userName() const;
    QString userImage() const;
    QAbstractItemModel *watchlist() const;
    QAbstractItemModel *continueWatching() const;
    bool hasWatchlist() const;
    bool hasContinueWatching() const;
    int revision() const { return m_revision; }
    bool loadFailed() const { return m_failed; }

    // How far the continue-watching entry at `row` got, 0..1.
    Q_INVOKABLE double progressAt(int row) const;
    // Whether the entry's strip names it (is_title not 0; absent counts as not 0).
    Q_INVOKABLE bool namedAt(int row) const;

    // After the first frame.
    Q_INVOKABLE void start();
    QCoro::Task<> getData();
    // The failure's retry: the tab loads again.
    Q_INVOKABLE void retry();

    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void openAccount();
    Q_INVOKABLE void subscribe();
    Q_INVOKABLE void signIn();
    Q_INVOKABLE void openHelp();
    Q_INVOKABLE void editProfiles();
    Q_INVOKABLE void tapUserCard() { m_switch.tapUser(); }
    Q_INVOKABLE void tapKidsCard() { m_switch.tapKids(); }
    Q_INVOKABLE void openWatchlistItem(int row);
    Q_INVOKABLE void viewAllWatchlist();
    Q_INVOKABLE void openContinueItem(int row);
    Q_INVOKABLE void playContinueItem(int row);
    Q_INVOKABLE void viewAllContinueWatching();

    // The help link: a mail to the support address with a prepared subject and text.
    static QUrl helpMailUrl();

    QCoro::Task<> watchlistDetails(watchlistmodel::Result item);
    QCoro::Task<> openPlayer(int row);

signals:
    void changed();

private:
    QPointer<QObject> m_page;
    ProfileSwitch m_switch;
    std::optional<QString> m_subscriptionStatus;
    KeyedListModel *m_watchlist = nullptr;
    KeyedListModel *m_continueWatching = nullptr;
    int m_revision = 0;
    bool m_failed = false;
    quint64 m_loadRun = 0;  // tells the latest load of the tab from those it replaced
    QCoro::Task<> watched(QCoro::Task<> load, quint64 run);
};
