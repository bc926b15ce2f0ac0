#include "utils/paymentgate.h"

#include <QStringList>

#include "core/trace.h"
#include "utils/constant.h"
#include "utils/snackbarutils.h"
#include "utils/translations.h"

namespace {
bool kidsProfile() { return Constant::userIsKid.value_or(false); }
}  // namespace

namespace PaymentGate {

bool isPaymentPage(const QString &page) {
    // The plans (with their coupons), the checkout (rent and plan, with its coupons), a gateway's
    // payment page and the cash payment's instructions.
    static const QStringList pages{QStringLiteral("Subscription"), QStringLiteral("AllPayment"),
                                   QStringLiteral("PaymentWebView"), QStringLiteral("CashPaymentDialog")};
    return pages.contains(page);
}

bool closes(const QString &page) { return kidsProfile() && isPaymentPage(page); }

bool refusesPayment() {
    if (!kidsProfile()) return false;
    TRACE("PaymentGate", "refused in the kids profile");
    Utils::showToast(Translations::instance().text(TEXT_KEY("needs_parent_profile")));
    return true;
}

bool refusesPage(const QString &page) { return isPaymentPage(page) && refusesPayment(); }

}  // namespace PaymentGate
