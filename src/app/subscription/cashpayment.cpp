/*
 * Runs the cash gateway as one chain: the final amount from the shared payment holder is converted
 * to the local currency, published through the properties and handed to the cash dialog.
 */
#include "subscription/cashpayment.h"

#include <QPointer>

#include "core/task.h"
#include "provider/holders.h"
#include "provider/paymentprovider.h"
#include "subscription/localamount.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"

CashPayment::CashPayment(QObject *parent) : QObject(parent) {}

void CashPayment::start() { core::spawn(openPayment(), "CashPayment openPayment"); }

QCoro::Task<> CashPayment::openPayment() {
    if (m_busy) co_return;
    QPointer<CashPayment> self(this);
    m_busy = true;
    emit changed();
    // Covers an early return or an exception during the conversion: without it the flag would stay
    // up and each later start would be ignored.
    struct Lower {
        QPointer<CashPayment> self;
        ~Lower() {
            if (!self || !self->m_busy) return;
            self->m_busy = false;
            emit self->changed();
        }
    } lower{self};
    co_await getLocalAmount();
    if (!self || !PageGuard(this)) co_return;
    // Lowered before the dialog is awaited, because that wait lasts until the viewer closes it.
    m_busy = false;
    emit changed();
    co_await showCashDialog();
}

QCoro::Task<> CashPayment::getLocalAmount() {
    QPointer<CashPayment> self(this);
    const LocalAmount local = co_await LocalAmount::getLocalAmount(Holders::payment()->finalAmount());
    if (!self) co_return;
    m_localCurrency = local.currency;
    m_localCurrencySymbol = local.symbol;
    m_localAmount = local.amount;
    emit changed();
}

QCoro::Task<> CashPayment::showCashDialog() {
    const auto &options = Holders::payment()->paymentOptionModel();
    // The reply and its cash entry are both optional; when either is absent the dialog opens with
    // empty instructions.
    QString instructions;
    if (options.result && options.result->cash) instructions = options.result->cash->key1.value_or(QString());
    const QVariantMap args{{QStringLiteral("localCurrency"), m_localCurrency},
                           {QStringLiteral("localCurrencySymbol"), m_localCurrencySymbol},
                           {QStringLiteral("localAmount"), m_localAmount},
                           {QStringLiteral("instructions"), instructions}};
    co_await Navigator::instance().showDialog(QStringLiteral("CashPaymentDialog"), args);
}
