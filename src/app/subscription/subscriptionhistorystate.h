#pragma once
#include <QCoro/QCoroTask>
#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include "model/historymodel.h"
#include "utils/pagingtrigger.h"

class SubHistoryProvider;

// The transaction history: the viewer's plan purchases page by page, each with its status
// ("current", "upcoming", "expired" or "-") and the colours of that status.
class SubscriptionHistoryState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString pageType MEMBER m_pageType NOTIFY changed)
    Q_PROPERTY(QString prevPage MEMBER m_prevPage NOTIFY changed)
    Q_PROPERTY(QString reqData MEMBER m_reqData NOTIFY changed)
    // "loading", "failed" (no reply and nothing to show), "empty" or "list".
    Q_PROPERTY(QString view READ view NOTIFY changed)
    // A further page got no usable reply: the cards shown stay, with the failure and a retry.
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY changed)
    // One card per transaction: name, price, expiryLabel, expiry, hasBadge, status, style.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
public:
    // The six colours of a card.
    struct TransactionStyle {
        QColor background;
        QColor border;
        QColor title;
        QColor text;
        QColor badgeBackground;
        QColor badgeText;
    };

    explicit SubscriptionHistoryState(QObject *parent = nullptr);
    ~SubscriptionHistoryState() override;

    QString view() const;
    bool loadFailed() const;
    QVariantList cards() const;

    // Loads the first page after the page's first frame.
    Q_INVOKABLE void start();
    Q_INVOKABLE void retry();
    // The page's scroll reached its end.
    Q_INVOKABLE void endReached();

    QCoro::Task<> fetchNewData(qint64 page);

    static QString transStatus(const historymodel::Result &transaction, const QDateTime &now);
    static bool checkExpiry(const historymodel::Result &transaction, const QDateTime &now);
    static TransactionStyle getTransactionStyle(const QString &status);

signals:
    void changed();

private:
    SubHistoryProvider *subHistoryProvider;
    PagingTrigger m_trigger;
    QString m_pageType;
    QString m_prevPage;
    QString m_reqData;
    bool m_started = false;
    bool m_failed = false;
};
