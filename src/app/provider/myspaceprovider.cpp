/*
 * Loads the viewer's profile and two lists and sends three account requests, keeping each reply in
 * the holder, where QML reads it through properties that share one changed signal. The list loads
 * go through paging::loadPlain, while the account requests share request(), which empties and
 * refills m_successModel and drives m_updateLoading. The holder may be destroyed while a reply is
 * on its way, so members are touched after a wait only once a QPointer guard has been checked.
 */
#include "provider/myspaceprovider.h"

#include <QPointer>

#include "core/errors.h"
#include "core/trace.h"
#include "provider/holders.h"
#include "provider/pageload.h"
#include "provider/profileprovider.h"
#include "webservice/apiservice.h"
#include "provider/keptplacesover.h"

MySpaceProvider::MySpaceProvider(QObject *parent) : Holder(parent) {
    layKeptPlacesOver(this, [this] { return KeptPlaces::instance().applyTo(m_continueWatchingModel); });
}

MySpaceProvider *MySpaceProvider::create(QQmlEngine *, QJSEngine *) { return Holders::mySpace(); }

QCoro::Task<> MySpaceProvider::getProfile(QObject *context) {
    QPointer<MySpaceProvider> guard(this);
    // The page may close during the wait; the QPointer then reads null instead of dangling when it
    // is handed on below.
    QPointer<QObject> page(context);
    ApiService api;
    ProfileModel reply = co_await api.profile();
    if (!guard) co_return;
    paging::traceReply("getProfile", reply);
    // A reply without the viewer never replaces the viewer held (see ProfileProvider::getProfile).
    const auto holdsViewer = [](const ProfileModel &model) { return isOk(model) && !model.result.isEmpty(); };
    // A reply without a viewer is still stored when none is held, so its status and message can be
    // read.
    if (holdsViewer(reply) || !holdsViewer(m_profileModel)) m_profileModel = std::move(reply);
    // Passes the held model, not the reply: the reply may have been moved from, or turned down in
    // favour of the viewer held.
    ProfileProvider::storeProfile(m_profileModel, page);
    notifyListeners();
}

QCoro::Task<> MySpaceProvider::getWatchlist() {
    // Without the envelope reset the earlier list stays readable during the wait, and stays held
    // if the request fails.
    return paging::loadPlain<ApiService>(this, m_watchlistModel, nullptr, {.resetEnvelope = false}, "getWatchlist",
                                         [](ApiService &api) { return api.watchlist(1); });
}

QCoro::Task<> MySpaceProvider::getContinueWatching() {
    return paging::loadPlain<ApiService>(this, m_continueWatchingModel, nullptr, {.resetEnvelope = false},
                                         "getContinueWatching",
                                         [](ApiService &api) { return api.getContinueWatching(1); });
}

// Lowers the flag and notifies on every way out while the holder exists. Catch::Failure ends a
// RequestFailure here; other exceptions still reach the caller.
template <class Fetch>
QCoro::Task<> MySpaceProvider::request(const char *traceName, Catch catching, Fetch fetch) {
    QPointer<MySpaceProvider> guard(this);
    // Emptied first, so that a failed request cannot leave an earlier status 200 for the caller to
    // act on.
    m_successModel = SuccessModel();
    m_updateLoading = true;
    try {
        ApiService api;
        SuccessModel reply = co_await fetch(api);
        if (!guard) co_return;
        m_successModel = std::move(reply);
        paging::traceReply(traceName, m_successModel);
    } catch (const core::RequestFailure &error) {
        if (catching != Catch::Failure) {
            if (guard) {
                m_updateLoading = false;
                notifyListeners();
            }
            throw;
        }
        TRACE(QString::fromLatin1(traceName) + QStringLiteral(" failed"), QString::fromUtf8(error.what()));
    } catch (...) {
        if (guard) {
            m_updateLoading = false;
            notifyListeners();
        }
        throw;
    }
    // Needed again: a swallowed failure arrives here without having checked the guard.
    if (!guard) co_return;
    m_updateLoading = false;
    notifyListeners();
}

QCoro::Task<> MySpaceProvider::changeUserMode(QString kidsStatus) {
    // The lambda owns the string because this function returns at the first wait, while request()
    // keeps the lambda in its coroutine frame.
    return request("changeUserMode", Catch::Failure,
                   [kidsStatus = std::move(kidsStatus)](ApiService &api) { return api.addRemoveKidsMode(kidsStatus); });
}

// A failed request reaches the caller as an exception, which tells it apart from a reply that
// refuses the PIN.
QCoro::Task<> MySpaceProvider::parentControlCheckPassword(QString pin) {
    // The PIN is never traced.
    return request("parentControlCheckPassword", Catch::Nothing,
                   [pin = std::move(pin)](ApiService &api) { return api.parentControlCheckPassword(pin); });
}

QCoro::Task<> MySpaceProvider::getUpdatePCStatus(QString status) {
    return request("getUpdatePCStatus", Catch::Failure,
                   [status = std::move(status)](ApiService &api) { return api.updatePCStatus(status); });
}

void MySpaceProvider::setUpdateLoading() {
    m_updateLoading = true;
    notifyListeners();
}

void MySpaceProvider::lowerUpdateLoading() {
    if (!m_updateLoading) return;
    m_updateLoading = false;
    notifyListeners();
}

void MySpaceProvider::clearProvider() {
    m_continueWatchingModel = ContinueWatchingModel();
    m_watchlistModel = WatchlistModel();
    m_successModel = SuccessModel();
}

QVariantMap MySpaceProvider::profileModelValue() const { return rec::toVariant(m_profileModel); }
QVariantMap MySpaceProvider::successModelValue() const { return rec::toVariant(m_successModel); }
QVariantMap MySpaceProvider::continueWatchingModelValue() const { return rec::toVariant(m_continueWatchingModel); }
QVariantMap MySpaceProvider::watchlistModelValue() const { return rec::toVariant(m_watchlistModel); }
