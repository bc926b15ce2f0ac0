#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqml.h>
#include <functional>
#include <optional>

#include "model/profilemodel.h"
#include "pages/account/profileswitch.h"
#include "utils/routeinfo.h"

// The settings page: the viewer's account, the features the server switches on, the parental
// lock with its PIN sheets, the interface language, push opt-in, support entries, the server's
// information pages, sign-out and account deletion.
//
// Which rows show is decided here (`rows`, in page order) from the session, the kids flag and
// the cached server switches, so the page only lays them out.
class SettingsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The ids of the rows shown, top to bottom (see rowsFor()).
    Q_PROPERTY(QStringList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(bool kids READ kids NOTIFY changed)
    Q_PROPERTY(QString accountLabel READ accountLabel NOTIFY changed)
    // "my_subscription" for a viewer whose profile holds a plan, else "subscription".
    Q_PROPERTY(QString subscriptionLabel READ subscriptionLabel NOTIFY changed)
    Q_PROPERTY(bool pushOn READ pushOn NOTIFY changed)
    Q_PROPERTY(bool parentLocked READ parentLocked NOTIFY changed)
    Q_PROPERTY(bool showSetPin READ showSetPin NOTIFY changed)
    Q_PROPERTY(bool showChangePin READ showChangePin NOTIFY changed)
    // The profiles strip: the viewer's own picture and name.
    Q_PROPERTY(QString userImage READ userImage NOTIFY changed)
    Q_PROPERTY(QString userName READ userName NOTIFY changed)
    // The server's information pages: {title, url, icon}; empty while they are not to be shown.
    Q_PROPERTY(QVariantList pages READ pages NOTIFY changed)
    Q_PROPERTY(QString poweredBy READ poweredBy NOTIFY changed)
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
    // The PIN typed into the set-PIN and change-PIN sheets (digits only, at most four).
    Q_PROPERTY(QString pin READ pin WRITE setPin NOTIFY changed)
    // A PIN update is running: the PIN field is read-only and submit waits.
    Q_PROPERTY(bool pinBusy READ pinBusy NOTIFY changed)
    // The switch between the account's own and the kids profile, with the PIN check before the
    // kids profile is left.
    Q_PROPERTY(ProfileSwitch *profileSwitch READ profileSwitch CONSTANT)
public:
    static constexpr int kPinLength = 4;

    explicit SettingsState(QObject *parent = nullptr);
    ~SettingsState() override;

    // The values the rows depend on; the statuses are the server switches as cached.
    struct RowInputs {
        bool signedIn = false;
        bool kids = false;
        QString tvStatus, parentControlStatus, watchlistStatus, subscriptionStatus, rentStatus, downloadStatus;
    };
    static QStringList rowsFor(const RowInputs &in);
    // The signed-in account's label: the mobile number, else a full name that is set, else the
    // user name, then " (My Account)".
    static QString accountName(const std::optional<QString> &mobile, const std::optional<QString> &fullName,
                               const std::optional<QString> &userName);

    QStringList rows() const;
    bool signedIn() const;
    bool kids() const;
    QString accountLabel() const;
    QString subscriptionLabel() const;
    bool pushOn() const { return m_isSwitched.value_or(true); }
    std::optional<bool> isSwitched() const { return m_isSwitched; }
    bool parentLocked() const { return m_isParentLocked == true; }
    bool showSetPin() const;
    bool showChangePin() const;
    QString userImage() const;
    QString userName() const;
    QVariantList pages() const;
    QString poweredBy() const { return m_poweredBy.value_or(QString()); }
    static QString appVersion();
    // Whether `text` is written in a script whose letters join or hang from one line (Arabic,
    // Devanagari, ...): spacing letters apart tears such words.
    Q_INVOKABLE static bool joinsLetters(const QString &text);
    QString pin() const { return m_pin; }
    void setPin(const QString &text);
    bool pinBusy() const;
    ProfileSwitch *profileSwitch() { return &m_switch; }

    // After the first frame: the page's load, then the messaging access token the sign-out
    // routine's logout message needs.
    Q_INVOKABLE void start();

    // Row taps.
    Q_INVOKABLE void openAccount();
    Q_INVOKABLE void openWatchlist();
    Q_INVOKABLE void openSubscription();
    Q_INVOKABLE void openDownloads();
    Q_INVOKABLE void openDevices();
    Q_INVOKABLE void openTransactions();
    Q_INVOKABLE void openPurchases();
    Q_INVOKABLE void openActiveTv();
    Q_INVOKABLE void toggleSwitch();
    Q_INVOKABLE void clearCache();
    Q_INVOKABLE void rateUs();
    Q_INVOKABLE void shareApp();
    Q_INVOKABLE void contactUs();
    Q_INVOKABLE void openPage(int index);
    Q_INVOKABLE void deleteAccount();
    Q_INVOKABLE void logout();

    // The profiles strip and the row that leaves the kids profile.
    Q_INVOKABLE void tapKidsProfile();
    Q_INVOKABLE void tapUserProfile();
    Q_INVOKABLE void exitKidsProfile();

    // The parental lock.
    Q_INVOKABLE void toggleParentLock();
    Q_INVOKABLE void setPINDialog();
    Q_INVOKABLE void changePINDialog();
    // The submit of the set-PIN and change-PIN sheets.
    Q_INVOKABLE void submitPin();

    // The interface language.
    Q_INVOKABLE void languageChangeDialog();
    Q_INVOKABLE static QVariantList languages();
    // A language button of the language sheet: switches the catalogue, then closes the sheet.
    Q_INVOKABLE void chooseLanguage(const QString &code);

    // The page's load; run again by the sign-out routine.
    QCoro::Task<> getData();
    // Switches the lock; a lock guarded by its PIN asks for it before it goes off.
    QCoro::Task<> toggleParentLockTask();
    // The submit of the set-PIN and change-PIN sheets.
    QCoro::Task<> checkPINAndUpdate();
    // The sign-out routine of both confirmation sheets.
    QCoro::Task<> onLogoutDelete();
    // Whether a sign-out is running anywhere in the application.
    static bool signingOut();

signals:
    void changed();

private:
    enum class PinSheet { Set, Change };
    enum class Confirm { SignOut, DeleteAccount };

    QCoro::Task<> runPinSheet(PinSheet kind);
    // Whether the viewer may switch the lock off or change its PIN: once a PIN guards the lock,
    // only after the PIN sheet accepted it.
    QCoro::Task<bool> lockOpened();
    QCoro::Task<> runConfirmSheet(Confirm kind);
    QCoro::Task<> runLanguageSheet();
    // Sign-in over the page, which the viewer comes back to; the page then shows the account,
    // and `then` (the row's own step) runs for the viewer who signed in.
    QCoro::Task<> openLoginAndRebuild(std::function<void()> then = {});
    // Runs `action` through the ad gate while the page is shown; a signed-out viewer signs in
    // first and comes back to it.
    void gated(const char *where, std::function<void()> action, bool needsSignIn = true);
    void readStoredValues();
    bool stillShown() const;
    const ProfileModel &profile() const;

    std::optional<bool> m_isSwitched;
    // Unset until the load has read it: until then leaving the kids profile waits.
    std::optional<bool> m_isParentLocked;
    std::optional<QString> m_userName, m_fullName, m_mobile;
    std::optional<QString> m_poweredBy;
    QString m_tvStatus, m_parentControlStatus, m_watchlistStatus, m_subscriptionStatus, m_rentStatus,
        m_downloadStatus;
    QString m_pin;
    RouteInfo m_pinSheet;
    RouteInfo m_languageSheet;
    ProfileSwitch m_switch;
};
