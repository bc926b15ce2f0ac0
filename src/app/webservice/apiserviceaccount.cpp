// Account operations: profile, devices, sign-in, profile updates, kids mode, parental lock.
#include <QFile>
#include <QMimeDatabase>

#include "core/errors.h"
#include "core/trace.h"
#include "webservice/apiframe.h"
#include "webservice/apiservice.h"
#include "webservice/sessionvalues.h"

using namespace apiframe;
using Json = rec::Json;

namespace {
// Contact fields go out only when they hold something; "null" is what an absent value turns
// into on its way to text.
bool hasValue(const QString &value) { return !value.isEmpty() && value != QLatin1String("null"); }

// The common start of the update_profile forms; the methods below append their own fields. With
// nobody signed in it holds the text "0".
FormBody userForm() { return FormBody{FormField::text(QStringLiteral("user_id"), formUserId())}; }
}  // namespace

QCoro::Task<ProfileModel> ApiService::profile() {
    return call<ProfileModel>("get_profile", json(Json::object({{"user_id", userId()}})));
}

QCoro::Task<DeviceSyncModel> ApiService::getDeviceSyncList() {
    return call<DeviceSyncModel>("get_device_sync_list", json(Json::object({{"user_id", userId()}})));
}

// The parameter hides apiframe::deviceId(), so the ids sent are those of the device the caller
// names, not of this one. No user id goes along.
QCoro::Task<SuccessModel> ApiService::logoutDeviceSync(qint64 deviceSyncId, qint64 deviceType, QString deviceToken,
                                                       QString deviceId) {
    TRACE("logoutDeviceSync deviceSyncId", deviceSyncId);
    return call<SuccessModel>("logout_device_sync", json(Json::object({{"device_sync_id", deviceSyncId},
                                                                      {"device_type", deviceType},
                                                                      {"device_token", text(deviceToken)},
                                                                      {"device_id", text(deviceId)}})));
}

// The code is sent together with the current user's id, so a call with nobody signed in sends the
// integer 0.
QCoro::Task<LoginRegisterModel> ApiService::tvLogin(QString uniqueCode) {
    return call<LoginRegisterModel>("tv_login",
                                    json(Json::object({{"user_id", userId()}, {"unique_code", text(uniqueCode)}})));
}

// Posts to the same "login" operation as loginWithSocial(), but as JSON, so an unknown device id
// goes out as null here instead of being left out.
QCoro::Task<LoginRegisterModel> ApiService::loginWithOTP(QString mobileNumber, QString deviceToken) {
    return call<LoginRegisterModel>("login", json(Json::object({{"type", "1"},
                                                               {"mobile_number", text(mobileNumber)},
                                                               {"device_name", ""},
                                                               {"device_type", "3"},
                                                               {"device_token", text(deviceToken)},
                                                               {"device_id", deviceId()}})));
}

QCoro::Task<LoginRegisterModel> ApiService::loginWithSocial(QString emailOrMobile, QString fullName, QString type,
                                                            QString deviceType, QString deviceToken) {
    TRACE("loginWithSocial type", type);
    // The contact goes into one field and the other is sent empty, not omitted: type "1" with
    // 5550100 gives an empty "email" and "mobile_number" 5550100, while another type puts the
    // contact in "email".
    const bool phone = type == QLatin1String("1");
    FormBody form{FormField::text(QStringLiteral("type"), type),
                  FormField::text(QStringLiteral("email"), phone ? QString() : emailOrMobile),
                  FormField::text(QStringLiteral("mobile_number"), phone ? emailOrMobile : QString()),
                  FormField::text(QStringLiteral("full_name"), fullName),
                  FormField::text(QStringLiteral("device_name"), QString()),
                  FormField::text(QStringLiteral("device_type"), deviceType),
                  FormField::text(QStringLiteral("device_token"), deviceToken)};
    // A form has no null: an unknown device id is left out.
    if (SessionValues::deviceId) form.push_back(FormField::text(QStringLiteral("device_id"), *SessionValues::deviceId));
    return call<LoginRegisterModel>("login", std::move(form));
}

QCoro::Task<SuccessModel> ApiService::updateProfile(QString fullName, QString email, QString mobileNumber,
                                                    std::optional<QString> imageFile, std::optional<QString> avatarId) {
    // The full name is sent even when empty, while e-mail and phone number are added only when
    // hasValue() accepts them.
    FormBody form = userForm();
    form.push_back(FormField::text(QStringLiteral("full_name"), fullName));
    if (hasValue(email)) form.push_back(FormField::text(QStringLiteral("email"), email));
    if (hasValue(mobileNumber)) form.push_back(FormField::text(QStringLiteral("mobile_number"), mobileNumber));
    // The type names what "image" holds: a file part is always type 1, even beside an avatar id.
    if (avatarId || imageFile)
        form.push_back(FormField::text(QStringLiteral("image_type"), imageFile ? QStringLiteral("1") : QStringLiteral("2")));
    // With a file and an avatar id, the type is 1 and the file's bytes are sent, the avatar id
    // being ignored. With avatar id 12 alone, the type is 2 and "image" is the text 12. With
    // neither, both fields are missing from the form.
    if (imageFile) {
        QFile file(*imageFile);
        if (!file.open(QIODevice::ReadOnly)) {
            // Handed back as a failed task instead of thrown here, so the caller meets it at the
            // await, in the same place as a failed request.
            return failed<SuccessModel>(std::make_exception_ptr(
                core::TransportError(QStringLiteral("the picked image cannot be read: %1").arg(file.errorString()))));
        }
        FormField part;
        part.name = QStringLiteral("image");
        // The whole file is held in memory until the form is sent.
        part.value = file.readAll();
        // Only the last part of the path is sent as the file name: /tmp/pics/me.png becomes
        // me.png. Without a slash the index is -1 and the whole text is used.
        const qsizetype slash = imageFile->lastIndexOf(QLatin1Char('/'));
        part.fileName = slash < 0 ? *imageFile : imageFile->mid(slash + 1);
        // Judged by the extension alone, without looking at the content: me.png gives image/png
        // even if the bytes are something else. An unknown or absent extension gives the default
        // type, sent as application/octet-stream.
        const QMimeType mime = QMimeDatabase().mimeTypeForFile(part.fileName, QMimeDatabase::MatchExtension);
        part.contentType = mime.isDefault() ? QStringLiteral("application/octet-stream") : mime.name();
        form.push_back(part);
    } else if (avatarId) {
        form.push_back(FormField::text(QStringLiteral("image"), *avatarId));
    }
    return call<SuccessModel>("update_profile", std::move(form));
}

// Uses the same operation as updateProfile() but sends just the user id and this one field. The
// password is not traced, unlike the status in updatePCStatus().
QCoro::Task<SuccessModel> ApiService::updatePCPassword(QString password) {
    FormBody form = userForm();
    form.push_back(FormField::text(QStringLiteral("parent_control_password"), password));
    return call<SuccessModel>("update_profile", std::move(form));
}

// The status goes out as the caller's text, unchecked, and the password field is not part of this
// form.
QCoro::Task<SuccessModel> ApiService::updatePCStatus(QString status) {
    TRACE("updatePCStatus status", status);
    FormBody form = userForm();
    form.push_back(FormField::text(QStringLiteral("parent_control_status"), status));
    return call<SuccessModel>("update_profile", std::move(form));
}

// Unlike updateProfile(), this sends all three fields unfiltered: an empty e-mail goes out as an
// empty field, and the text "null" as it stands.
QCoro::Task<SuccessModel> ApiService::updateDataForPayment(QString fullName, QString email, QString mobileNumber) {
    FormBody form = userForm();
    form.push_back(FormField::text(QStringLiteral("full_name"), fullName));
    form.push_back(FormField::text(QStringLiteral("email"), email));
    form.push_back(FormField::text(QStringLiteral("mobile_number"), mobileNumber));
    return call<SuccessModel>("update_profile", std::move(form));
}

// This only tells the backend. SessionValues::userIsKid, from which isKidsProfile() fills later
// requests, is not changed here.
QCoro::Task<SuccessModel> ApiService::addRemoveKidsMode(QString kidsMode) {
    TRACE("addRemoveKidsMode kidsMode", kidsMode);
    return call<SuccessModel>("add_remove_kids_mode", json(Json::object({{"user_id", userId()},
                                                                        {"kids_mode", text(kidsMode)},
                                                                        {"device_id", deviceId()}})));
}

// The reply is returned without a look at its status, so a task that ends without an exception
// does not by itself mean that the password matched.
QCoro::Task<SuccessModel> ApiService::parentControlCheckPassword(QString password) {
    return call<SuccessModel>("parent_control_check_password",
                              json(Json::object({{"user_id", userId()}, {"password", text(password)}})));
}

// Json::object() makes the body an empty object, {}; a default-constructed Json would be sent as
// null.
QCoro::Task<AvatarModel> ApiService::getAvatar() { return call<AvatarModel>("get_avatar", json(Json::object())); }
