/*
 * Asks the user for missing contact details in a bottom sheet and stores them. dataUpdateDialog
 * opens the sheet and waits for its result, while DataUpdateDialogState holds the typed texts and
 * the required flags. A submit validates the texts, sends the required ones through the shared
 * profile provider and, on status 200, saves them to the preferences and closes the sheet with
 * true. The provider's updateLoading flag acts as the lock: while it is set, submit and cancel do
 * nothing.
 */
#include "navigation/dataupdatedialog.h"

#include <QPointer>
#include <QRegularExpression>
#include <exception>

#include "core/task.h"
#include "core/trace.h"
#include "provider/holders.h"
#include "provider/profileprovider.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"
#include "utils/sharedpre.h"
#include "utils/snackbarutils.h"
#include "utils/translations.h"

namespace Utils {

QCoro::Task<std::optional<bool>> dataUpdateDialog(QObject *context, bool nameRequired, bool emailRequired,
                                                  bool mobileRequired) {
    if (!PageGuard(context)) co_return std::nullopt;
    const QVariant result = co_await Navigator::instance().showBottomSheet(
        QStringLiteral("DataUpdateDialog"), {{QStringLiteral("nameRequired"), nameRequired},
                                             {QStringLiteral("emailRequired"), emailRequired},
                                             {QStringLiteral("mobileRequired"), mobileRequired}});
    // The form closes with true after an update and false on cancel. An ending that carries no
    // bool becomes nullopt, so the caller can tell it from a cancel.
    if (result.typeId() != QMetaType::Bool) co_return std::nullopt;
    co_return result.toBool();
}

bool isValidEmail(const QString &address) {
    static const QRegularExpression pattern(QStringLiteral(
        "^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@"
        "[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?"
        "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)+$"));
    return pattern.match(address).hasMatch();
}

}  // namespace Utils

DataUpdateDialogState::DataUpdateDialogState(QObject *parent) : QObject(parent) {
    // The loading state is read from the provider and not copied here, so the provider's change
    // signal is passed on as this object's own.
    connect(Holders::profile(), &Holder::changed, this, &DataUpdateDialogState::changed);
}

bool DataUpdateDialogState::updateLoading() const { return Holders::profile()->updateLoading(); }

void DataUpdateDialogState::setTexts(const QString &name, const QString &email, const QString &mobile) {
    m_name = name;
    m_email = email;
    m_mobile = mobile;
    emit changed();
}

void DataUpdateDialogState::setRequired(bool name, bool email, bool mobile) {
    m_nameRequired = name;
    m_emailRequired = email;
    m_mobileRequired = mobile;
    emit changed();
}

// Returns the first message to show, or an empty string when the form may be sent. Empty fields
// are reported before a malformed email: with email "abc" and no mobile number, both required, the
// mobile message comes first.
QString DataUpdateDialogState::firstFailure(const QString &name, const QString &email, const QString &mobile) const {
    if (m_nameRequired && name.isEmpty()) return QStringLiteral("Enter your name.");
    if (m_emailRequired && email.isEmpty()) return QStringLiteral("Enter your email.");
    if (m_mobileRequired && mobile.isEmpty()) return QStringLiteral("Enter your mobile number");
    if (m_emailRequired && !Utils::isValidEmail(email)) return QStringLiteral("Enter valid email.");
    return QString();
}

void DataUpdateDialogState::submit() {
    // The spinner stands in for the button while an update runs.
    if (updateLoading()) return;
    // A QCoro task starts running at once, so for valid input the loading flag is set before
    // control returns here, and a second click stops at the check above.
    core::spawn(submitForm(), "dataUpdateDialog submit");
}

void DataUpdateDialogState::cancel() {
    if (updateLoading()) return;
    Navigator &nav = Navigator::instance();
    if (nav.canPop()) nav.closeRoute(nav.routeOf(this), false);
}

QCoro::Task<> DataUpdateDialogState::submitForm() {
    QPointer<DataUpdateDialogState> self(this);
    // Trimming comes before validation, so a name made only of spaces counts as empty.
    const QString name = m_name.trimmed();
    const QString email = m_email.trimmed();
    const QString mobile = m_mobile.trimmed();
    const QString failure = firstFailure(name, email, mobile);
    if (!failure.isEmpty()) {
        Utils::showToast(failure);
        co_return;
    }
    // The flags are copied, like the texts above, so that what is saved after the wait matches
    // what was sent even if setRequired or setTexts runs in between.
    const bool nameAsked = m_nameRequired;
    const bool emailAsked = m_emailRequired;
    const bool mobileAsked = m_mobileRequired;
    ProfileProvider *profile = Holders::profile();
    // The provider can go away during the wait just as the form can, so each has its own guarded
    // pointer.
    QPointer<ProfileProvider> holder(profile);
    profile->setUpdateLoading(true);
    try {
        // A field that was not asked for goes out as a null string, even if the form holds text
        // for it.
        QCoro::Task<> update = profile->getUpdateDataForPayment(nameAsked ? name : QString(),
                                                                emailAsked ? email : QString(),
                                                                mobileAsked ? mobile : QString());
        co_await std::move(update);
    } catch (const std::exception &e) {
        // The sheet stays usable: the values are kept and cancel works again.
        TRACE("dataUpdateDialog failure", QString::fromUtf8(e.what()));
        if (holder && holder->updateLoading()) holder->setUpdateLoading(false);
        Utils::showToast(Translations::instance().text(QStringLiteral("profile_update_failed")));
        co_return;
    }
    if (!holder || holder->updateLoading()) co_return;
    holder->setUpdateLoading(false);
    const SuccessModel &reply = holder->successModel();
    // A missing status reads as 0 and so counts as a failure. The sheet stays open with its values
    // for another try.
    if (reply.status.value_or(0) != 200) {
        Utils::showToast(reply.message.value_or(QString()));
        co_return;
    }
    // Saving comes before the check on the form, so an accepted update reaches the preferences
    // even when the sheet has gone away meanwhile.
    SharedPre prefs;
    if (nameAsked) prefs.save(QStringLiteral("userfullname"), name);
    if (emailAsked) prefs.save(QStringLiteral("useremail"), email);
    if (mobileAsked) prefs.save(QStringLiteral("usermobile"), mobile);
    if (!self || !PageGuard(self)) co_return;
    Navigator &nav = Navigator::instance();
    if (nav.canPop()) nav.closeRoute(nav.routeOf(self), true);
}
