/*
 * Lists the avatars held by the shared provider and closes the page with the chosen one. start and
 * refresh both end in getData, which keeps the failure flag, and changes of provider and refresh
 * runner are passed on as changed.
 */
#include "pages/account/profileavatarstate.h"

#include <QPointer>
#include <exception>

#include "core/task.h"
#include "core/trace.h"
#include "provider/avatarprovider.h"
#include "provider/holders.h"
#include "utils/navigator.h"

ProfileAvatarState::ProfileAvatarState(QObject *parent) : QObject(parent) {
    connect(Holders::avatar(), &AvatarProvider::changed, this, &ProfileAvatarState::changed);
    connect(&m_refresh, &RefreshRunner::refreshingChanged, this, &ProfileAvatarState::changed);
}

ProfileAvatarState::~ProfileAvatarState() { Holders::avatar()->clearProvider(); }

// A failed load ends the loading state here even if the holder still reports one, so the failure
// can be shown.
bool ProfileAvatarState::loading() const { return Holders::avatar()->loading() && !m_failed; }

QVariantList ProfileAvatarState::avatars() const {
    QVariantList out;
    const AvatarModel &model = Holders::avatar()->avatarModel();
    if (model.status != 200) return out;
    // An avatar without an id is listed with an empty one, which keeps list positions equal to the
    // indexes choose takes.
    for (const avatarmodel::Result &avatar : model.result)
        out.append(QVariantMap{{QStringLiteral("id"), avatar.id ? QString::number(*avatar.id) : QString()},
                               {QStringLiteral("image"), avatar.image.value_or(QString())}});
    return out;
}

void ProfileAvatarState::start() { core::spawn(getData(), "ProfileAvatar getData"); }

QCoro::Task<> ProfileAvatarState::getData() {
    QPointer<ProfileAvatarState> self(this);
    AvatarProvider *holder = Holders::avatar();
    m_failed = false;
    try {
        co_await holder->getAvatar();
    } catch (const std::exception &e) {
        TRACE("ProfileAvatar getAvatar failed", QString::fromUtf8(e.what()));
        if (self) m_failed = true;
    }
    if (self) emit changed();
}

void ProfileAvatarState::choose(int index) {
    const AvatarModel &model = Holders::avatar()->avatarModel();
    if (model.status != 200 || index < 0 || index >= model.result.size()) return;
    const avatarmodel::Result &avatar = model.result.at(index);
    // The decimal text of the id; an avatar without an id cannot be chosen.
    if (!avatar.id) return;
    m_pickedId = QString::number(*avatar.id);
    m_pickedUrl = avatar.image.value_or(QString());
    Navigator::instance().popRouteOf(this, QStringList{m_pickedId, m_pickedUrl});
}

namespace {
// The pointer is a parameter and so lives in the coroutine's frame; the captures of a lambda would
// last only as long as the lambda itself.
QCoro::Task<> reloadAvatars(QPointer<ProfileAvatarState> self) {
    if (!self) co_return;
    Holders::avatar()->setLoading();
    co_await self->getData();
}
}  // namespace

void ProfileAvatarState::refresh() {
    QPointer<ProfileAvatarState> self(this);
    m_refresh.pull([self] { return reloadAvatars(self); }, "ProfileAvatar refresh");
}

void ProfileAvatarState::onBackPressed() {
    if (!Navigator::instance().canPop()) return;
    // Without a picked address the result is an invalid QVariant, which the profile page does not
    // take for a choice.
    Navigator::instance().popRouteOf(this, m_pickedUrl.isEmpty() ? QVariant() : QVariant(m_pickedUrl));
}
