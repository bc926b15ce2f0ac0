/*
 * Filters the typed code, sends it to the backend and reports the outcome. confirm() turns away an
 * empty code or a second request, then checkAndLogin() holds the busy flag and the overlay while
 * it waits. The reply ends in answered() or, after an exception, in unanswered(), both skipped
 * once the page has gone.
 */
#include "pages/tv/activetvstate.h"

#include <QPointer>

#include "core/task.h"
#include "core/trace.h"
#include "provider/generalprovider.h"
#include "provider/holders.h"
#include "utils/loadingoverlay.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"
#include "utils/snackbarutils.h"

// Other characters are skipped, not refused: "1a2-345" gives "1234". With "1234" held, typing a
// fifth digit leaves the code equal but the text different, so the signal is sent to reset the
// field.
void ActiveTVState::setCode(const QString &text) {
    QString digits;
    for (const QChar c : text) {
        if (digits.size() == kCodeLength) break;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
    }
    if (digits == m_code) {
        // The field may still show what was refused; tell it to show the code again.
        if (digits != text) emit codeChanged();
        return;
    }
    m_code = digits;
    emit codeChanged();
}

void ActiveTVState::setBusy(bool busy) {
    if (m_busy == busy) return;
    m_busy = busy;
    emit busyChanged();
}

void ActiveTVState::confirm() {
    // The code signs a device in: it stays out of the trace log.
    TRACE("activeTV confirm", m_code.size());
    if (m_code.isEmpty()) {
        Utils::showSnackbar(QStringLiteral("info"), QStringLiteral("enter_tv_code"), true);
        return;
    }
    if (m_busy) return;
    core::spawn(checkAndLogin(m_code), "ActiveTV");
}

// The code is taken by value: the coroutine keeps its own copy while the viewer may go on editing
// m_code.
QCoro::Task<> ActiveTVState::checkAndLogin(QString code) {
    QPointer<ActiveTVState> self(this);
    GeneralProvider *general = Holders::general();
    setBusy(true);
    LoadingOverlay::instance().show();
    bool gotAnswer = true;
    try {
        co_await general->loginWithTV(std::move(code));
    } catch (const std::exception &e) {
        TRACE("activeTV failed", QString::fromUtf8(e.what()));
        // Only noted here, so that the overlay and the busy flag are cleared on failure too.
        gotAnswer = false;
    }
    // The overlay is the whole window's: it goes whether or not this page is still there.
    LoadingOverlay::instance().hide();
    if (!self) co_return;
    setBusy(false);
    if (!PageGuard(this)) co_return;

    if (!gotAnswer) {
        unanswered();
        co_return;
    }
    answered(general->loginTVModel());
}

void ActiveTVState::unanswered() { Utils::showSnackbar(QStringLiteral("fail"), QStringLiteral("tv_login_failed"), true); }

void ActiveTVState::close() {
    // Closes this page's own route, which need not be the top one.
    if (Navigator::instance().canPop()) Navigator::instance().closeRoute(Navigator::instance().routeOf(this));
}

void ActiveTVState::answered(const LoginRegisterModel &reply) {
    if (reply.status == 200) {
        Utils::showSnackbar(QStringLiteral("success"), QStringLiteral("tv_login_success"), true);
        close();
        return;
    }
    // A missing message and one of only blanks both get the fixed failure text.
    const QString message = reply.message.value_or(QString());
    if (message.trimmed().isEmpty())
        Utils::showSnackbar(QStringLiteral("fail"), QStringLiteral("tv_login_failed"), true);
    else
        Utils::showSnackbar(QStringLiteral("fail"), message, false);
}
