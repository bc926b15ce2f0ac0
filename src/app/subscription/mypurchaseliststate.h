#pragma once
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqml.h>
#include <chrono>

#include "utils/loadfailure.h"
#include "utils/pagingtrigger.h"

class PurchaselistProvider;
class RefreshRunner;

// The titles the viewer has rented, as a paged poster grid. A poster opens its title's details;
// its information button opens a sheet with the rental's end, the details and sharing.
class MyPurchaselistState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "shimmer", "empty", "failed" (no usable reply and nothing to show: the error state with its
    // retry) or "grid".
    Q_PROPERTY(QString listView READ listView NOTIFY changed)
    // The last page asked for got no usable reply; the titles shown stay, with the failure and a
    // retry over them.
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
public:
    // The second page follows the first this long after it arrives.
    static constexpr std::chrono::milliseconds kSecondPageDelay{300};

    // What the sheet says of a rental's end.
    struct Expiry {
        bool shown = false;    // no row for a title without an end date
        bool running = false;  // the end lies ahead
        QString date;          // "dd MMM, yyyy"
    };
    // Reads the end date (ISO 8601; a blank may stand for the "T"; local time unless a zone is
    // named). A rental that ends exactly now has ended. A date that cannot be read shows no row:
    // nothing can be said of the rental's end.
    static Expiry expiryOf(const QString &rentExpiryDate, qint64 nowMs);

    explicit MyPurchaselistState(QObject *parent = nullptr);
    // The holder forgets its reply and paging; its list stays until the next opening.
    ~MyPurchaselistState() override;

    QString listView() const;
    bool refreshing() const;
    bool loadFailed() const { return m_failure->failed(); }

    // At once, not after the first frame.
    Q_INVOKABLE void start();
    Q_INVOKABLE void endReached();
    Q_INVOKABLE void refresh();
    // The failure's retry: the page that failed is asked for again, the titles shown kept.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void open(int row);
    // The more sheet of the title at `row`.
    Q_INVOKABLE void openMore(int row);
    // The sheet's entry `label` ("view_details", "share") for the title at `row`.
    Q_INVOKABLE void sheetChose(QObject *sheet, int row, const QString &label);
    // Whether the rental at `row` is still running.
    bool checkExpiry(int row) const;

    QCoro::Task<> getData();

signals:
    void changed();

private:
    QCoro::Task<> fetchNewData(qint64 current);

    PurchaselistProvider *purchaselistProvider;
    RefreshRunner *m_refresh;
    PagingTrigger m_paging;
    LoadFailure *m_failure;
    bool m_started = false;
};
