/*
 * Loads the profile into editable fields, lets a picture be picked and sends the changes back. The
 * shared ProfileProvider holds the profile: getUserData has it read, and fillFromHeld copies it
 * into the fields the viewer has not edited. save runs checkAndUpdate, which checks the fields,
 * notes them in the preferences, sends them and reads the profile again. m_reading and m_busy keep
 * retry and save from starting twice.
 */
#include "pages/account/profileeditstate.h"

#include <QFileInfo>
#include <QPointer>
#include <exception>

#include "core/task.h"
#include "core/trace.h"
#include "provider/holders.h"
#include "provider/profileprovider.h"
#include "utils/loadingoverlay.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"
#include "utils/sharedpre.h"
#include "utils/snackbarutils.h"
#include "utils/translations.h"

namespace {
// The word is looked for anywhere in the text, so "null null" counts as missing too.
bool missing(const QString &value) { return value.isEmpty() || value.contains(QLatin1String("null")); }
// Missing, or the placeholder of a contact that is not set.
bool refused(const QString &value) { return missing(value) || value == QLatin1String(ProfileEditState::kUnset); }
// What goes to the backend for a contact: the placeholder never does.
QString sent(const QString &value) { return value == QLatin1String(ProfileEditState::kUnset) ? QString() : value; }

void toastKey(const char *key) { Utils::showToast(Translations::instance().text(QLatin1String(key))); }

// The pointer leads into the held model: use it at once and do not keep it over a wait.
const profilemodel::Result *firstProfile() {
    const ProfileModel &model = Holders::profile()->profileModel();
    return model.result.isEmpty() ? nullptr : &model.result.first();
}
}  // namespace

ProfileEditState::ProfileEditState(QObject *parent) : QObject(parent) {
    connect(Holders::profile(), &ProfileProvider::changed, this, [this] {
        // A read that someone else made fills the page too, and ends its failure.
        ProfileProvider *holder = Holders::profile();
        // A held profile alone does not prove a good read, as a kept one may be there after a
        // failure. So the holder must also be idle and report no failure of its own.
        if (m_readFailed && !holder->loading() && !holder->readFailed() && holder->profileModel().status == 200) {
            m_readFailed = false;
            fillFromHeld();
        }
        emit changed();
    });
}

// Returning early on an equal value keeps a text field bound both ways from signalling back and
// forth; the two setters below do the same.
void ProfileEditState::setName(const QString &v) {
    if (m_name == v) return;
    m_name = v;
    emit changed();
}

void ProfileEditState::setEmail(const QString &v) {
    if (m_email == v) return;
    m_email = v;
    emit changed();
}

void ProfileEditState::setMobile(const QString &v) {
    if (m_mobile == v) return;
    m_mobile = v;
    emit changed();
}

qint64 ProfileEditState::signInType() const {
    const profilemodel::Result *profile = firstProfile();
    return profile ? profile->type.value_or(0) : 0;
}

QString ProfileEditState::picture() const {
    // Picks come before the held picture, so a read that ends later does not replace what the
    // viewer chose.
    if (m_pickedFile) return *m_pickedFile;
    if (m_pickedAvatarUrl) return *m_pickedAvatarUrl;
    const ProfileModel &model = Holders::profile()->profileModel();
    if (model.status == 200 && !model.result.isEmpty()) return model.result.first().image.value_or(QString());
    return {};
}

void ProfileEditState::start() { core::spawn(getUserData(), "ProfileEdit getUserData"); }

void ProfileEditState::retry() {
    // getUserData sets this flag before its first wait, so a second tap finds it set.
    if (m_reading) return;
    core::spawn(getUserData(), "ProfileEdit retry getUserData");
}

QCoro::Task<> ProfileEditState::getUserData() {
    QPointer<ProfileEditState> self(this);
    ProfileProvider *holder = Holders::profile();
    m_reading = true;
    m_readFailed = false;
    // The read starts at once and puts the viewer's kept profile in the holder, if it holds none:
    // the fields show it while the read is on its way, however long a backend that hangs takes.
    QCoro::Task<> read = holder->getProfile(this);
    fillFromHeld();
    emit changed();
    try {
        co_await std::move(read);
    } catch (const std::exception &e) {
        // What the fields show stays; the page says the read failed and offers it again.
        TRACE("ProfileEdit getProfile failed", QString::fromUtf8(e.what()));
        if (!self) co_return;
        m_reading = false;
        m_readFailed = true;
        emit changed();
        co_return;
    }
    if (!self) co_return;
    m_reading = false;
    if (holder->loading()) co_return;
    fillFromHeld();
    emit changed();
}

void ProfileEditState::fillFromHeld() {
    const ProfileModel &model = Holders::profile()->profileModel();
    if (model.status != 200 || model.result.isEmpty()) return;
    const profilemodel::Result &profile = model.result.first();
    const bool phone = profile.type.value_or(0) == 1;
    auto fill = [&](QString &field, QString &filled, const std::optional<QString> &value, bool placeholder) {
        // A field that differs from what was last filled in was edited and is kept. With "Ann"
        // filled and "Anna" typed, a new answer leaves "Anna"; a field that still reads "Ann", or
        // was emptied, takes the answer.
        if (!field.isEmpty() && field != filled) return;
        const QString v = value.value_or(QString());
        QString now = field;
        // An answer without a value leaves a filled field alone. Only an empty one gets the
        // placeholder, and only where the call allows it.
        if (!missing(v)) now = v;
        else if (placeholder && field.isEmpty()) now = QLatin1String(kUnset);
        field = now;
        // Remembering the placeholder as filled lets a real contact replace it at the next answer.
        filled = now;
    };
    fill(m_name, m_filledName, profile.fullName, false);
    // Both contacts may show the placeholder unless the sign-in type is 1; the name never does.
    fill(m_email, m_filledEmail, profile.email, !phone);
    fill(m_mobile, m_filledMobile, profile.mobileNumber, !phone);
}

void ProfileEditState::pickImageDialog() { core::spawn(runSheet(), "ProfileEdit pickImageDialog"); }

QCoro::Task<> ProfileEditState::runSheet() {
    QPointer<ProfileEditState> self(this);
    if (!PageGuard(this)) co_return;
    const QVariant chosen = co_await Navigator::instance().showBottomSheet(QStringLiteral("PickImageSheet"));
    if (!self || !PageGuard(this)) co_return;
    const QString entry = chosen.toString();
    // The texts are compared exactly, "choosegallry" included, so they must be spelled as the
    // sheet sends them. An answer that matches none does nothing.
    if (entry == QLatin1String("takephoto")) getFromCamera();
    else if (entry == QLatin1String("choosegallry")) emit galleryRequested();
    else if (entry == QLatin1String("chooseanavatar")) co_await getFromAvatar();
}

void ProfileEditState::getFromCamera() {
    // This desktop build has no camera: the viewer is told so and nothing changes.
    Utils::showSnackbar(QStringLiteral("info"), QStringLiteral("camera_unavailable"), true);
}

void ProfileEditState::pickFile(const QUrl &file) {
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    // An address that is not local keeps its text as the path and must still name an existing
    // file; an empty one changes nothing.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return;
    m_pickedFile = path;
    emit changed();
}

QCoro::Task<> ProfileEditState::getFromAvatar() {
    QPointer<ProfileEditState> self(this);
    const QVariant result = co_await Navigator::instance().push(QStringLiteral("ProfileAvatar"));
    if (!self) co_return;
    const QStringList pair = result.toStringList();
    // Only a pair counts as a choice: the id goes out with the update and the address feeds
    // picture().
    if (pair.size() != 2) co_return;
    m_pickedAvatarId = pair.at(0);
    m_pickedAvatarUrl = pair.at(1);
    emit changed();
}

void ProfileEditState::save() {
    if (m_busy) return;
    core::spawn(checkAndUpdate(), "ProfileEdit checkAndUpdate");
}

QCoro::Task<> ProfileEditState::checkAndUpdate() {
    const bool phone = phoneSignIn();
    // All checks come before the busy flag and the overlay are set, so these early ways out have
    // nothing to undo.
    if (refused(m_name)) {
        toastKey("enter_name");
        co_return;
    }
    // A phone sign-in has to supply an email, any other a mobile number; the placeholder counts as
    // not given.
    if (phone && refused(m_email)) {
        toastKey("enter_email");
        co_return;
    }
    if (!phone && refused(m_mobile)) {
        toastKey("enter_mobile");
        co_return;
    }

    QPointer<ProfileEditState> self(this);
    m_busy = true;
    emit changed();
    LoadingOverlay::instance().show();
    SharedPre prefs;
    prefs.save(QStringLiteral("userfullname"), m_name);
    if (phone) prefs.save(QStringLiteral("useremail"), m_email);
    else prefs.save(QStringLiteral("usermobile"), m_mobile);

    ProfileProvider *holder = Holders::profile();
    std::optional<QString> message;
    try {
        co_await holder->getUpdateProfile(m_name, sent(m_email), sent(m_mobile), m_pickedFile, m_pickedAvatarId);
        // Set once the update has returned, even if the text is empty. Should the read that
        // follows throw, the viewer still sees the update's message and not the failure.
        message = holder->successModel().message.value_or(QString());
        if (self && PageGuard(this)) co_await holder->getProfile(this);
    } catch (const std::exception &e) {
        TRACE("ProfileEdit update failed", QString::fromUtf8(e.what()));
    }
    // The overlay covers the whole window: it goes on every way out.
    LoadingOverlay::instance().hide();
    if (!self) co_return;
    m_busy = false;
    emit changed();
    // The busy state is cleared first in any case; the toast is only for a page that still passes
    // the guard.
    if (!PageGuard(this)) co_return;
    if (message) Utils::showToast(*message);
    else toastKey("profile_update_failed");
}
