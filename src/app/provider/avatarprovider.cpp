/*
 * Fetches the avatar model through the shared paging helper, which is handed the model and the
 * loading flag, and gives QML the model as a variant map.
 */
#include "provider/avatarprovider.h"

#include "provider/holders.h"
#include "provider/pageload.h"
#include "webservice/apiservice.h"

AvatarProvider::AvatarProvider(QObject *parent) : Holder(parent) {}

AvatarProvider *AvatarProvider::create(QQmlEngine *, QJSEngine *) { return Holders::avatar(); }

QCoro::Task<> AvatarProvider::getAvatar() {
    return paging::loadPlain<ApiService>(this, m_avatarModel, &m_loading, {.resetEnvelope = false}, "getAvatar",
                                         [](ApiService &api) { return api.getAvatar(); });
}

void AvatarProvider::setLoading() {
    m_loading = true;
    notifyListeners();
}

// Does not notify, so QML bindings keep the old map until the next notification.
void AvatarProvider::clearProvider() { m_avatarModel = AvatarModel(); }

QVariantMap AvatarProvider::avatarModelValue() const { return rec::toVariant(m_avatarModel); }
