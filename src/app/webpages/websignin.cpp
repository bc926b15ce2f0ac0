/*
 * Turns a login reply into a running session: the reply is checked, the user's fields are saved as
 * text, the user id is published, and the profile, banners and first sections are loaded one after
 * another before the dialogs close. finish() may outlive its panel, so it checks the panel again
 * before using it to report, load or navigate. A load that fails only leaves a trace, so the
 * session stands without it.
 */
#include "webpages/websignin.h"

#include <QPointer>
#include <exception>

#include "core/task.h"
#include "core/trace.h"
#include "provider/holders.h"
#include "provider/homeprovider.h"
#include "provider/profileprovider.h"
#include "provider/sectiondataprovider.h"
#include "routes/webrouter.h"
#include "utils/constant.h"
#include "utils/loadingoverlay.h"
#include "utils/messenger.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"
#include "utils/sessionutils.h"
#include "utils/snackbarutils.h"

namespace WebSignIn {

namespace {
QString textOf(const std::optional<qint64> &v) { return v ? QString::number(*v) : QString(); }
QString textOf(const std::optional<QString> &v) { return v.value_or(QString()); }
// Absent and JSON null both become empty text. A string is taken as it is, since dump() would keep
// its quotes; other kinds become their JSON text, so the number 7 gives 7.
QString textOf(const std::optional<rec::AnyJson> &v) {
    if (!v || v->is_null()) return {};
    if (v->is_string()) return QString::fromStdString(v->get<std::string>());
    return QString::fromStdString(v->dump());
}

// One of the loads that follow a sign-in: its failure is logged and the others go on.
QCoro::Task<> logged(QCoro::Task<> step, const char *what) {
    // The step's exception surfaces at the co_await, so that has to sit inside the try. Only
    // exceptions derived from std::exception are swallowed.
    try {
        co_await std::move(step);
    } catch (const std::exception &e) {
        TRACE(QStringLiteral("web sign-in %1 failed").arg(QLatin1String(what)), QString::fromUtf8(e.what()));
    }
}

// A "cannotwatch" dialog has the same route name but does not count, so closeAndReturn() stops
// popping when it reaches one.
bool isSignInDialog(const RouteInfo &route) {
    return route.name == QLatin1String("WebDialogs") &&
           route.arguments.value(QStringLiteral("dialogType")).toString() != QLatin1String("cannotwatch");
}
}  // namespace

void failed(QObject *panel, const char *where, const std::exception &error) {
    TRACE(QLatin1String(where), QString::fromUtf8(error.what()));
    LoadingOverlay::instance().hide();
    if (PageGuard(panel)) Utils::showSnackbar(QStringLiteral("fail"), QStringLiteral("login_failed"), true);
}

QCoro::Task<bool> finish(QObject *panel, LoginRegisterModel reply) {
    // Becomes null if the panel is destroyed during one of the awaits below, where the raw
    // parameter would dangle.
    QPointer<QObject> self(panel);
    // A sign-in without a user id is no session: nothing is stored and the viewer stays signed out.
    if (reply.status != 200 || reply.result.isEmpty() || !reply.result.first().id) {
        LoadingOverlay::instance().hide();
        if (PageGuard(self)) {
            const QString message = reply.message.value_or(QString());
            // A reply with status 200 gets here only for want of a user id, so its own message is
            // not shown as the reason. Status 400 with a message shows that message; status 400
            // with a blank one falls back to "login_failed".
            if (reply.status == 200 || message.trimmed().isEmpty())
                Utils::showSnackbar(QStringLiteral("fail"), QStringLiteral("login_failed"), true);
            else
                Messenger::instance().showToast(message);
        }
        co_return false;
    }

    // The check above guarantees a first entry with an id, which is what makes *user.id valid
    // further down.
    const loginregistermodel::Result user = reply.result.first();
    Utils::saveUserCreds(textOf(user.deviceToken), textOf(user.deviceType), textOf(user.fullName), textOf(user.email),
                         textOf(user.id), textOf(user.image), textOf(user.mobileNumber), textOf(user.userName),
                         textOf(user.isBuy), textOf(user.type));
    // Set at once, so the loads below already carry the new user.
    Constant::userID = QString::number(*user.id);
    Utils::setUserMode(false);
    Holders::home()->notifyListeners();

    // If the panel has gone by now, the loads and the navigation are skipped, but the stored
    // session stays and the result is still true.
    if (PageGuard(self)) {
        co_await logged(Holders::profile()->getProfile(self), "getProfile");
        SectionDataProvider *sections = Holders::sectionData();
        co_await logged(sections->getSectionBanner(rec::Json("0"), QStringLiteral("1")), "getSectionBanner");
        co_await logged(sections->getSectionList(rec::Json("0"), QStringLiteral("1"), 1), "getSectionList");
    }
    LoadingOverlay::instance().hide();
    if (PageGuard(self)) closeAndReturn();
    co_return true;
}

void closeAndReturn() {
    // canPop() is asked first, so the loop also ends when the last remaining route is itself a
    // sign-in dialog.
    Navigator &navigator = Navigator::instance();
    while (navigator.canPop() && isSignInDialog(navigator.current())) navigator.pop();
    // In the browser layout the viewer stays on the address they signed in from, built again
    // for the new session.
    if (WebRouter::instance().enabled()) {
        WebRouter::instance().reload();
        return;
    }
    // Spawned because this function is no coroutine: the caller gets control back without waiting
    // for the navigation to end.
    core::spawn(navigator.pushAndRemoveUntil(QStringLiteral("Bottombar"), {}, Navigator::Transition::Standard),
                "web sign-in home");
}

}  // namespace WebSignIn
