#pragma once
// A kids profile pays for nothing: no plan, no rental, no coupon. Every page where money is asked
// for opens through the navigator, which asks here first, so neither a link nor a page left open
// from before the switch to the kids profile reaches one.
#include <QString>

namespace PaymentGate {

// Whether `page` (a page registry name) asks for or spends money.
bool isPaymentPage(const QString &page);
// Whether `page` is closed to the viewer now (a payment page in the kids profile); says nothing.
bool closes(const QString &page);
// True, after telling the viewer that paying needs the parent's profile, while the kids profile
// is active.
bool refusesPayment();
// refusesPayment() for a payment page; false, saying nothing, for any other page.
bool refusesPage(const QString &page);

}  // namespace PaymentGate
