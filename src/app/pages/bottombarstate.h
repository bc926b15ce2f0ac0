#pragma once
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqml.h>
#include <chrono>
#include <optional>

#include "core/clock.h"
#include "platform/connectivity.h"

class BottombarProvider;
class ConnectivityProvider;
class GeneralProvider;
class SectionDataProvider;

// The main frame: one tab screen at a time above the bottom navigation bar. It fills its tabs
// shortly after it appears, follows the loss of the network to the no-connection screen, sends
// the back request to the home tab and closes the application on a second one.
class BottombarState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *page MEMBER m_page)
    // The tab screens in bar order, each {"page", "args", "icon", "label"}; empty until filled.
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY changed)
    // The bar's items, each like a tab; they come from the same snapshot as the tabs.
    Q_PROPERTY(QVariantList items READ items NOTIFY changed)
    // How the personal-space item shows the viewer: "icon" (no profile held), "kids" or
    // "picture" (with profileImage).
    Q_PROPERTY(QString profileLook READ profileLook NOTIFY profileChanged)
    Q_PROPERTY(QString profileImage READ profileImage NOTIFY profileChanged)
public:
    static constexpr std::chrono::milliseconds kFillDelay{500};
    static constexpr std::chrono::milliseconds kExitWindow{2000};
    // After a failed read of the viewer's profile, how long until it is read again.
    static constexpr std::chrono::milliseconds kProfileRetry{10000};
    // After the tabs first show, how long until the player is prepared: the home has its
    // pictures by then and nothing else is loading.
    static constexpr std::chrono::milliseconds kPlayerWarmup{2000};

    struct Tab {
        QString page;
        QVariantMap args;
        QString icon;
        QString label;
        bool operator==(const Tab &) const = default;
    };
    // The tabs for one reading of the rent switch and the kids flag: the rent store only when
    // renting is on and the kids flag is exactly false.
    static QList<Tab> tabsFor(const QString &rentStatus, std::optional<bool> userIsKid);

    explicit BottombarState(QObject *parent = nullptr);

    QVariantList tabs() const;
    QVariantList items() const;
    QString profileLook() const;
    QString profileImage() const;

    // Where the tab screen at `index` comes from: {"url", "properties"}. A screen not built yet is
    // the placeholder page.
    Q_INVOKABLE QVariantMap tabSource(int index) const;
    // The first tab's screen, {"key", "url", "properties"} as showTab keys and loads it, when the
    // home will be the screen shown once the tabs fill; empty otherwise. It is made, hidden, while
    // the fill delay runs, so its reads and pictures are done by the time it shows.
    Q_INVOKABLE QVariantMap preparedTab() const;

    // Registers the first-frame step: watching the network, then filling the tabs.
    Q_INVOKABLE void start();
    Q_INVOKABLE void onItemTapped(int index);
    // The page's back request (it never closes the frame itself).
    Q_INVOKABLE void onBackPressed();
    // The frame's answer to the back request: in the browser layout an earlier address comes
    // first (true lets the request go back to it); otherwise the frame handles it itself.
    Q_INVOKABLE bool allowBack();

    QCoro::Task<> _getData();
    QCoro::Task<> _onItemTapped(int index);
    QCoro::Task<> getHomeTabData();
    QCoro::Task<> reloadProfile();

signals:
    void changed();
    void profileChanged();

private:
    void onConnectivityChanged(const QList<platform::ConnectivityResult> &results);
    void openNoInternet();
    // The tab list from the server settings held now, the bar's items with it.
    void buildTabs();
    void warmUpPlayerSoon();
    QVariantList toVariant(const QList<Tab> &tabs) const;
    static QVariantMap sourceOf(const Tab &tab);

    QPointer<QObject> m_page;
    QPointer<SectionDataProvider> sectionDataProvider;
    QPointer<ConnectivityProvider> connectivityProvider;
    QPointer<GeneralProvider> generalProvider;
    QPointer<BottombarProvider> bottombarProvider;
    QList<Tab> m_tabs;
    QList<Tab> m_items;
    std::optional<QString> rentStatus;
    std::optional<QString> downloadStatus;
    std::optional<qint64> lastBackPress;
    std::optional<QList<platform::ConnectivityResult>> lastReport;
    core::ClockTimer *m_profileRetry = nullptr;
    bool m_warmupSet = false;
};
