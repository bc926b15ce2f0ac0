/*
 * Half a second after the start, clears the saved payment parameters and the shared payment
 * holder, then moves on to the plans: through the web router when it is enabled, otherwise through
 * the navigator.
 */
#include "subscription/cancelpagestate.h"

#include <QPointer>

#include "core/clock.h"
#include "core/task.h"
#include "provider/holders.h"
#include "provider/paymentprovider.h"
#include "routes/webrouter.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"
#include "utils/sessionutils.h"

void CancelPageState::start() { core::spawn(run(), "CancelPage"); }

QCoro::Task<> CancelPageState::run() {
    QPointer<CancelPageState> self(this);
    co_await core::sleepFor(kRedirectDelay);
    // The page may go during the sleep, and then nothing is cleared or redirected. self is tested
    // first, since PageGuard needs a live object.
    if (!self || !PageGuard(this)) co_return;
    Utils::clearPayParams();
    Holders::payment()->clearProvider();
    if (WebRouter::instance().enabled()) {
        // In place of this address: back must not land on a page that only passes the viewer on.
        WebRouter::instance().replace(QStringLiteral("/subscription"), QStringLiteral("paymentcancel"));
        co_return;
    }
    Navigator &nav = Navigator::instance();
    core::spawn(nav.replaceRoute(nav.routeOf(this), QStringLiteral("Subscription"),
                                 {{QStringLiteral("pageType"), QStringLiteral("subscription")}}),
                "CancelPage redirect");
}
