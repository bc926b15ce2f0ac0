#pragma once
#include <QCoro/QCoroTask>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include "model/continuewatchingmodel.h"
#include "model/profilemodel.h"
#include "model/successmodel.h"
#include "model/watchlistmodel.h"
#include "provider/holder.h"

// What the personal space shows (its own copy of the profile, the first page of the watchlist
// and of continue watching) and the kids-mode, PIN-check and lock-status requests.
class MySpaceProvider : public Holder {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool updateLoading READ updateLoading NOTIFY changed)
    Q_PROPERTY(QVariantMap profileModel READ profileModelValue NOTIFY changed)
    Q_PROPERTY(QVariantMap successModel READ successModelValue NOTIFY changed)
    Q_PROPERTY(QVariantMap continueWatchingModel READ continueWatchingModelValue NOTIFY changed)
    Q_PROPERTY(QVariantMap watchlistModel READ watchlistModelValue NOTIFY changed)
public:
    explicit MySpaceProvider(QObject *parent);
    static MySpaceProvider *create(QQmlEngine *, QJSEngine *);

    const ProfileModel &profileModel() const { return m_profileModel; }
    const SuccessModel &successModel() const { return m_successModel; }
    const ContinueWatchingModel &continueWatchingModel() const { return m_continueWatchingModel; }
    const WatchlistModel &watchlistModel() const { return m_watchlistModel; }
    bool updateLoading() const { return m_updateLoading; }

    QCoro::Task<> getProfile(QObject *context);
    QCoro::Task<> getWatchlist();
    QCoro::Task<> getContinueWatching();
    // "1" switches to the kids profile, "0" leaves it. A failed request (no reply, or one that
    // cannot be read) is logged and ends with no reply held (no status); the caller switches
    // only on status 200.
    QCoro::Task<> changeUserMode(QString kidsStatus);
    QCoro::Task<> parentControlCheckPassword(QString pin);
    // "1" locks, "0" unlocks; failed requests as for changeUserMode.
    QCoro::Task<> getUpdatePCStatus(QString status);
    Q_INVOKABLE void setUpdateLoading();
    // A request the viewer walked away from: the busy flag drops now, not when its reply comes.
    void lowerUpdateLoading();
    // Forgets the lists and the last reply; the profile and the flag stay.
    void clearProvider();

private:
    enum class Catch { Failure, Nothing };
    template <class Fetch>
    QCoro::Task<> request(const char *traceName, Catch catching, Fetch fetch);

    QVariantMap profileModelValue() const;
    QVariantMap successModelValue() const;
    QVariantMap continueWatchingModelValue() const;
    QVariantMap watchlistModelValue() const;

    ProfileModel m_profileModel;
    SuccessModel m_successModel;
    ContinueWatchingModel m_continueWatchingModel;
    WatchlistModel m_watchlistModel;
    bool m_updateLoading = false;
};
