#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

// The cash gateway of the checkout page: works out the local currency and amount, then opens the
// cash dialog over the page. Create it as a child of the checkout page (or of its state): it
// acts only while that page is shown. A second start while the lookups run is ignored.
class CashPayment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString localCurrency READ localCurrency NOTIFY changed)
    Q_PROPERTY(QString localCurrencySymbol READ localCurrencySymbol NOTIFY changed)
    Q_PROPERTY(QString localAmount READ localAmount NOTIFY changed)
    // True from a start until the dialog opens.
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
public:
    explicit CashPayment(QObject *parent = nullptr);

    const QString &localCurrency() const { return m_localCurrency; }
    const QString &localCurrencySymbol() const { return m_localCurrencySymbol; }
    const QString &localAmount() const { return m_localAmount; }
    bool busy() const { return m_busy; }

    // From QML: openPayment() without waiting.
    Q_INVOKABLE void start();
    // getLocalAmount, then the dialog; completes when the dialog has closed. Does nothing while
    // another run is on its way.
    QCoro::Task<> openPayment();
    QCoro::Task<> getLocalAmount();

signals:
    void changed();

private:
    QCoro::Task<> showCashDialog();

    QString m_localCurrency;
    QString m_localCurrencySymbol;
    QString m_localAmount;
    bool m_busy = false;
};
