#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqml.h>

// The cash dialog: the amount in the local currency, the server's instructions, the picked
// screenshot and its upload as proof of payment. Nothing is recorded beyond the upload.
class CashPaymentDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString localCurrency MEMBER m_localCurrency NOTIFY changed)
    Q_PROPERTY(QString localCurrencySymbol MEMBER m_localCurrencySymbol NOTIFY changed)
    Q_PROPERTY(QString localAmount MEMBER m_localAmount NOTIFY changed)
    // What to pay as the viewer reads it: the local symbol, the amount and the currency's code.
    Q_PROPERTY(QString shownAmount READ shownAmount NOTIFY changed)
    Q_PROPERTY(bool uploading READ uploading NOTIFY changed)
    // The picture picked as the receipt, shown in the dialog so the viewer sees which one goes.
    Q_PROPERTY(QString pickedFile READ pickedFile NOTIFY changed)
    Q_PROPERTY(QString pickedName READ pickedName NOTIFY changed)
public:
    // A bigger screenshot is refused rather than sent.
    static constexpr qint64 kMaxFileBytes = 20 * 1024 * 1024;

    explicit CashPaymentDialogState(QObject *parent = nullptr);

    bool uploading() const { return m_uploading; }
    const QString &pickedFile() const { return m_pickedFile; }
    QString pickedName() const;
    QString shownAmount() const;

    // A file from the picture dialog; a cancelled dialog gives nothing and keeps the earlier one.
    Q_INVOKABLE void pickFile(const QUrl &file);
    // "I Have Paid": without a picture a "fail" snack bar and the dialog stays; with one, the
    // upload, then the dialog closes.
    Q_INVOKABLE void paid();

    // Sends the receipt; true when the backend accepted it (status 200).
    QCoro::Task<bool> uploadCashProof(QString file);

signals:
    void changed();

private:
    QCoro::Task<> paidAndClose();

    QString m_localCurrency;
    QString m_localCurrencySymbol;
    QString m_localAmount;
    QString m_pickedFile;
    bool m_uploading = false;
};
