/*
 * Takes a screenshot from the file picker to the backend as proof of a cash payment. pickFile
 * keeps the path of an acceptable file, paid refuses to go on without one, and paidAndClose wraps
 * the upload in the busy flag and then closes the dialog. The purchase details come from the
 * shared payment holder, the local currency from the dialog's own properties. The snack bar, not
 * the dialog, tells the viewer how the upload ended.
 */
#include "subscription/cashpaymentdialogstate.h"

#include <QFileInfo>
#include <QPointer>

#include "core/task.h"
#include "core/trace.h"
#include "provider/holders.h"
#include "provider/paymentprovider.h"
#include "utils/constant.h"
#include "utils/formatutils.h"
#include "utils/navigator.h"
#include "utils/snackbarutils.h"
#include "webservice/dioclient.h"
#include "webservice/httpclient.h"

namespace {
void fail(const char *message) { Utils::showSnackbar(QStringLiteral("fail"), QString::fromUtf8(message), false); }
}  // namespace

CashPaymentDialogState::CashPaymentDialogState(QObject *parent) : QObject(parent) {}

void CashPaymentDialogState::pickFile(const QUrl &file) {
    const QString path = file.isLocalFile() ? file.toLocalFile() : QString();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) return;
    // A file of exactly 20 * 1024 * 1024 = 20971520 bytes still passes; one byte more is refused
    // and the earlier choice stays.
    if (info.size() > kMaxFileBytes) {
        fail("The screenshot is too large (20 MB at most)");
        return;
    }
    m_pickedFile = info.absoluteFilePath();
    emit changed();
}

QString CashPaymentDialogState::pickedName() const { return QFileInfo(m_pickedFile).fileName(); }

QString CashPaymentDialogState::shownAmount() const {
    // Written as converted (or as held when it could not be): the amount the receipt must show.
    return Utils::shownPrice(m_localAmount, Utils::AmountForm::AsHeld, {m_localCurrencySymbol, m_localCurrency}) +
           QLatin1Char(' ') + m_localCurrency;
}

void CashPaymentDialogState::paid() {
    // A second press during an upload would send the same receipt twice.
    if (m_uploading) return;
    if (m_pickedFile.isEmpty()) {
        fail("Please upload screenshot");
        return;
    }
    core::spawn(paidAndClose(), "CashPayment upload");
}

QCoro::Task<> CashPaymentDialogState::paidAndClose() {
    QPointer<CashPaymentDialogState> self(this);
    m_uploading = true;
    emit changed();
    // The result is not needed here: uploadCashProof has already shown its own message, and the
    // dialog closes either way.
    co_await uploadCashProof(m_pickedFile);
    if (!self) co_return;
    m_uploading = false;
    emit changed();
    Navigator &navigator = Navigator::instance();
    navigator.closeRoute(navigator.routeOf(this));
}

QCoro::Task<bool> CashPaymentDialogState::uploadCashProof(QString file) {
    const PaymentProvider *payment = Holders::payment();
    const QString amount = payment->finalAmount();
    // Filled before the request is awaited, so nothing after the wait reads this object, which may
    // be gone by then. An empty amount is sent as "0" and an absent title as "Package".
    const FormBody form{
        FormField::text(QStringLiteral("user_id"), Constant::userID.value_or(QString())),
        FormField::text(QStringLiteral("package_id"), payment->itemId().value_or(QString())),
        FormField::text(QStringLiteral("type"), payment->itemTitle().value_or(QStringLiteral("Package"))),
        FormField::text(QStringLiteral("amount"), amount.isEmpty() ? QStringLiteral("0") : amount),
        FormField::text(QStringLiteral("currency"), m_localCurrency),
        FormField::text(QStringLiteral("currency_symbol"), m_localCurrencySymbol),
    };
    const QFileInfo info(file);
    try {
        // Checked again: the file may have changed since it was picked.
        if (!info.isFile() || info.size() > kMaxFileBytes) throw std::runtime_error("the screenshot cannot be sent");
        const HttpReply reply = co_await HttpClient::postMultipartFile(
            DioClient::instance().operationUrl(QStringLiteral("upload_cash_payment")), form,
            FileField{QStringLiteral("image"), info.absoluteFilePath(), info.fileName(),
                      QStringLiteral("application/octet-stream")});
        // Only 200 counts as accepted; another status, 201 included, falls through to the failure
        // message.
        if (reply.status == 200) {
            Utils::showSnackbar(QStringLiteral("success"), QStringLiteral("Payment proof submitted"), false);
            co_return true;
        }
    } catch (const std::exception &e) {
        TRACE("uploadCashProof failed", QString::fromUtf8(e.what()));
    }
    // Without a reply too: the viewer must not take the receipt for delivered.
    fail("Upload failed");
    co_return false;
}
