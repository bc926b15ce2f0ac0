#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

#include "utils/loadfailure.h"
#include "utils/pagingtrigger.h"

class RentStoreProvider;
class RefreshRunner;

// The store of titles for rent: two fixed tabs (videos, shows), each a paged poster grid with
// the rent price on every poster. A poster opens its title's details, where renting happens.
class RentStoreState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "shimmer", "empty", "failed" (no usable reply and nothing to show: the error state with its
    // retry) or "grid".
    Q_PROPERTY(QString listView READ listView NOTIFY changed)
    // The last page asked for got no usable reply; the titles shown stay, with the failure and a
    // retry over them.
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY changed)
    Q_PROPERTY(bool loadMore READ loadMore NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    // [{id, name, type}] in order.
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY changed)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY changed)
    Q_PROPERTY(QString currencySymbol READ currencySymbol NOTIFY changed)
public:
    explicit RentStoreState(QObject *parent = nullptr);
    // The holder forgets the titles and returns to the first tab.
    ~RentStoreState() override;

    QString listView() const;
    bool loadMore() const;
    bool refreshing() const;
    bool loadFailed() const { return m_failure->failed(); }
    QVariantList tabs() const;
    int selectedIndex() const;
    static QString currencySymbol();
    // The price tag of a poster: the currency symbol, a space and the whole price.
    Q_INVOKABLE static QString priceTag(const QVariant &price);

    // After the first frame.
    Q_INVOKABLE void start();
    // A chip tap: through the ad gate, then getTabData.
    Q_INVOKABLE void chooseTab(int position);
    Q_INVOKABLE void endReached();
    Q_INVOKABLE void refresh();
    // The failure's retry: the page that failed is asked for again, the titles shown kept.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void open(int row);

    QCoro::Task<> getData();
    // Empties the grid, shows the placeholders, scrolls to the top and loads page 1 of the tab.
    QCoro::Task<> getTabData(int position);

signals:
    void changed();
    // The grid goes back to its top (100 ms).
    void scrollToTop();

private:
    void setSelectedTab(int position);
    // Page `current` + 1 of the selected tab.
    QCoro::Task<> fetchNewPageData(qint64 current);
    // fetchNewPageData with its failure shown.
    QCoro::Task<> watchedPage(qint64 current);
    // Page 1 of the tab at `position`, from the top; `keepShown`: the titles shown stay until
    // the new ones arrive (a refresh, a retry), and stay when none arrive.
    void loadTab(int position, bool keepShown);

    RentStoreProvider *rentStoreProvider;
    RefreshRunner *m_refresh;
    PagingTrigger m_paging;
    LoadFailure *m_failure;
    bool m_started = false;
};
