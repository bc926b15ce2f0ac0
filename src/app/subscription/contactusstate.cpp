/*
 * Fills the contact page and sends its form to the backend. After the first frame, getData loads
 * the support phone and e-mail from the stored settings and prefills the viewer's name and
 * address. send starts submitForm, which goes through the endpoint, the field checks and the
 * stored user id in that order, and posts only when all three are in place. Each reply or error
 * becomes one toast, and only a success empties the form. The phone and e-mail links share no
 * state with the form and work from the loaded settings.
 */
#include "subscription/contactusstate.h"

#include <QPointer>
#include <QRegularExpression>
#include <exception>
#include <nlohmann/json.hpp>

#include "auth/identityuser.h"
#include "core/errors.h"
#include "core/task.h"
#include "core/trace.h"
#include "navigation/navigationutils.h"
#include "utils/constant.h"
#include "utils/firstframe.h"
#include "utils/pageguard.h"
#include "utils/sharedpre.h"
#include "utils/shareutils.h"
#include "utils/snackbarutils.h"
#include "utils/translations.h"
#include "webservice/dioclient.h"
#include "webservice/httpclient.h"

namespace {
const QString kValidationFailed = QStringLiteral("Validation failed (422). Please check the fields.");

// Counts Unicode code points rather than UTF-16 units, so an emoji stored as a surrogate pair
// counts as one character towards the minimum lengths.
qsizetype characters(const QString &text) { return text.toUcs4().size(); }

// What the viewer reads, in the interface language.
QString textOf(const QString &key) { return Translations::instance().text(key); }

}  // namespace

ContactUsState::ContactUsState(QObject *parent) : QObject(parent) {}

bool ContactUsState::nameReadOnly() const {
    const auto user = auth::currentIdentityUser();
    return user && !user->displayName.isEmpty();
}

bool ContactUsState::emailReadOnly() const {
    const auto user = auth::currentIdentityUser();
    return user && !user->email.isEmpty();
}

// Runs once per object: a repeated call would read the settings and prefill the fields again.
void ContactUsState::start() {
    if (m_started) return;
    m_started = true;
    QPointer<ContactUsState> self(this);
    FirstFrame::after(this, [self] {
        if (self) self->getData();
    });
}

void ContactUsState::getData() {
    SharedPre prefs;
    m_supportPhone = prefs.readServerSetting(QStringLiteral("contact"));
    m_supportEmail = prefs.readServerSetting(QStringLiteral("email"));
    if (const auto user = auth::currentIdentityUser()) {
        // Only a blank field is prefilled, so text typed before the first frame has passed, or set
        // by the page, is kept.
        if (m_name.trimmed().isEmpty() && !user->displayName.isEmpty()) m_name = user->displayName;
        if (m_email.trimmed().isEmpty() && !user->email.isEmpty()) m_email = user->email;
    }
    emit changed();
}

void ContactUsState::send() {
    if (m_busy) return;
    core::spawn(submitForm(), "ContactUs submit");
}

// All four checks run before the result is formed, so the viewer sees every faulty field at once
// instead of one per attempt.
bool ContactUsState::validate() {
    m_nameError = validateName(m_name.trimmed());
    m_emailError = validateEmail(m_email.trimmed());
    m_subjectError = validateSubject(m_subject.trimmed());
    m_messageError = validateMessage(m_message.trimmed());
    emit changed();
    return m_nameError.isEmpty() && m_emailError.isEmpty() && m_subjectError.isEmpty() && m_messageError.isEmpty();
}

// The busy flag goes up only after the checks have passed, so the early returns before it leave
// the form ready for another try. Validation comes before the sign-in, so a guest gets the field
// errors first and the login page only for a valid form.
QCoro::Task<> ContactUsState::submitForm() {
    if (m_busy) co_return;
    QPointer<ContactUsState> self(this);
    emit unfocusRequested();
    const QUrl endpoint = contactEndpoint();
    if (endpoint.isEmpty()) {
        Utils::showToast(textOf(TEXT_KEY("contact_not_configured")));
        co_return;
    }
    if (!validate()) co_return;
    // The stored id decides whether the viewer must sign in; the request itself prefers
    // Constant::userID and falls back to the stored id when that is unset.
    const std::optional<QString> userId = SharedPre().read(QStringLiteral("userid"));
    if (!userId || userId->isEmpty()) {
        core::spawn(Utils::openLogin(this), "ContactUs sign-in");
        co_return;
    }
    m_busy = true;
    emit changed();
    const QByteArray body = contactRequest(m_name.trimmed(), m_email.trimmed(), m_subject.trimmed(),
                                           m_message.trimmed(), Constant::userID.value_or(*userId));
    QString outcome;
    bool sent = false;
    try {
        QCoro::Task<HttpReply> request = HttpClient::postWithin(
            endpoint, body, QByteArrayLiteral("application/json"),
            {{QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")},
             {QByteArrayLiteral("X-Requested-With"), QByteArrayLiteral("XMLHttpRequest")}},
            kSendLimit);
        const HttpReply reply = co_await std::move(request);
        TRACE("ContactUs status", reply.status);
        if (reply.ok()) {
            sent = true;
            outcome = textOf(TEXT_KEY("contact_sent"));
        } else if (reply.status == 422) {
            // A 422 carries the backend's own field errors, so its text is taken from the reply
            // body.
            outcome = firstValidationError(reply.body);
        } else if (reply.status == 401) {
            outcome = textOf(TEXT_KEY("contact_unauthorized"));
        } else if (reply.status == 404) {
            outcome = QStringLiteral("Endpoint not found (404). Check your API route.");
        } else {
            outcome = textOf(TEXT_KEY("contact_send_failed")).arg(reply.status);
        }
    } catch (const std::exception &e) {
        outcome = QStringLiteral("Error: ") + QString::fromUtf8(e.what());
    }
    // Shown before the page check, so the outcome is told even if the viewer has left the page
    // meanwhile.
    Utils::showToast(outcome);
    if (!self || !PageGuard(self)) co_return;
    // After a failure the fields keep their text, and the viewer can send again without retyping.
    if (sent) {
        m_name.clear();
        m_email.clear();
        m_subject.clear();
        m_message.clear();
        m_nameError.clear();
        m_emailError.clear();
        m_subjectError.clear();
        m_messageError.clear();
    }
    m_busy = false;
    emit changed();
}

void ContactUsState::launchPhone() {
    // Setting the path without a host gives "tel:" followed by the number, with no slashes.
    QUrl link;
    link.setScheme(QStringLiteral("tel"));
    link.setPath(supportPhone());
    // One message serves both cases: no number in the settings, and a link that could not be
    // launched.
    const auto tell = [] { Utils::showToast(textOf(TEXT_KEY("contact_no_dialer"))); };
    if (supportPhone().isEmpty()) {
        tell();
        return;
    }
    Utils::launchOrTell(this, link, tell);
}

void ContactUsState::launchEmail() {
    QUrl link;
    link.setScheme(QStringLiteral("mailto"));
    link.setPath(supportEmail());
    const auto tell = [] { Utils::showToast(textOf(TEXT_KEY("contact_no_mail_app"))); };
    if (supportEmail().isEmpty()) {
        tell();
        return;
    }
    Utils::launchOrTell(this, link, tell);
}

QString ContactUsState::validateName(const QString &value) {
    if (value.isEmpty()) return textOf(TEXT_KEY("contact_enter_name"));
    if (characters(value) < 2) return textOf(TEXT_KEY("contact_name_too_short"));
    return QString();
}

QString ContactUsState::validateEmail(const QString &value) {
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    if (value.isEmpty()) return textOf(TEXT_KEY("contact_enter_email"));
    if (!pattern.match(value).hasMatch()) return textOf(TEXT_KEY("contact_email_invalid"));
    return QString();
}

QString ContactUsState::validateSubject(const QString &value) {
    if (value.isEmpty()) return textOf(TEXT_KEY("contact_enter_subject"));
    if (characters(value) < 3) return textOf(TEXT_KEY("contact_subject_too_short"));
    return QString();
}

QString ContactUsState::validateMessage(const QString &value) {
    if (value.isEmpty()) return textOf(TEXT_KEY("contact_enter_message"));
    if (characters(value) < 10) return textOf(TEXT_KEY("contact_message_too_short"));
    return QString();
}

// Looks for the first usable entry under "errors", then for "message", then falls back to the
// fixed text. With errors of name: [] and email: ["Taken"], the empty list is skipped and "Taken"
// is returned.
QString ContactUsState::firstValidationError(const QByteArray &body) {
    // Ordered: the first field in the reply's own order wins.
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(body.constBegin(), body.constEnd(), nullptr, false);
    // Parsing is told not to throw, so a body that is not JSON, such as an HTML error page,
    // arrives here as a discarded value.
    if (json.is_discarded() || !json.is_object()) return kValidationFailed;
    if (const auto errors = json.find("errors"); errors != json.end() && errors->is_object()) {
        for (const auto &entry : errors->items()) {
            const auto &value = entry.value();
            if (value.is_array() && !value.empty()) {
                const auto &first = value.front();
                // An element that is not a string is shown as its JSON text, because get would
                // throw on it.
                return first.is_string() ? QString::fromStdString(first.get<std::string>())
                                         : QString::fromStdString(first.dump());
            }
            if (value.is_string() && !value.get<std::string>().empty()) return QString::fromStdString(value.get<std::string>());
        }
    }
    if (const auto message = json.find("message"); message != json.end() && message->is_string())
        return QString::fromStdString(message->get<std::string>());
    return kValidationFailed;
}

QByteArray ContactUsState::contactRequest(const QString &name, const QString &email, const QString &subject,
                                          const QString &message, const QString &userId) {
    // The ordered variant writes the keys in the order they are set here; the plain json type
    // would sort them by name.
    nlohmann::ordered_json j;
    j["name"] = name.toStdString();
    j["email"] = email.toStdString();
    j["subject"] = subject.toStdString();
    j["message"] = message.toStdString();
    j["user_id"] = userId.toStdString();
    return QByteArray::fromStdString(j.dump());
}

QUrl ContactUsState::contactEndpoint() { return DioClient::instance().operationUrl(QStringLiteral("support/contact/create")); }
