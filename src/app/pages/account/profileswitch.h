#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqml.h>
#include <optional>

#include "model/profilemodel.h"
#include "utils/routeinfo.h"

// Switching between the account's own profile and the kids profile on this device, with the
// parental PIN asked before leaving the kids profile when the lock guards it; the same PIN sheet
// guards the lock's own settings.
//
// A page that offers the switch owns one and gives it the page (for navigation and the "still
// shown" checks), the page's reading of the local lock flag and which holder's profile the lock
// rules read. The PIN typed into the check sheet lives here, so it is cleared whenever the sheet
// closes and never goes anywhere but the check request.
//
// The busy flag and the last reply are MySpaceProvider's, shared by every page that switches.
class ProfileSwitch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *host READ host WRITE setHost NOTIFY hostChanged)
    Q_PROPERTY(ProfileSource profileSource READ profileSource WRITE setProfileSource NOTIFY changed)
    // The PIN typed so far: digits only, at most four.
    Q_PROPERTY(QString pin READ pin WRITE setPin NOTIFY changed)
    Q_PROPERTY(bool pinComplete READ pinComplete NOTIFY changed)
    // A check or a kids-mode request is running (the sheet shows its spinner, the field is locked).
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
public:
    static constexpr int kPinLength = 4;

    // Where the lock rules read the account's status and whether a PIN is set.
    enum class ProfileSource {
        MySpaceProfile,  // MySpaceProvider's copy (the personal space)
        AccountProfile,  // ProfileProvider's (the settings page)
    };
    Q_ENUM(ProfileSource)

    // What a tap on a profile card leads to.
    enum class Gate { Nothing, AskPin, Switch };

    explicit ProfileSwitch(QObject *parent = nullptr);

    QObject *host() const { return m_host; }
    void setHost(QObject *host);
    ProfileSource profileSource() const { return m_source; }
    void setProfileSource(ProfileSource source);
    // The page's reading of the local lock flag; unset until the page has read it.
    std::optional<bool> parentLocked() const { return m_parentLocked; }
    void setParentLocked(std::optional<bool> locked);
    QString pin() const { return m_pin; }
    void setPin(const QString &text);
    bool pinComplete() const { return m_pin.size() == kPinLength; }
    bool busy() const;
    // A switch is on its way; further taps are ignored until it ends.
    bool switching() const { return m_switching; }

    // The decisions behind the two cards, from the kids flag, the lock flag and the profile.
    Gate kidsGate() const;
    Gate userGate() const;

    // The card taps.
    Q_INVOKABLE void tapKids();
    Q_INVOKABLE void tapUser();
    // The sheet's submit (its button and Enter).
    Q_INVOKABLE void submitPin();

    // Opens the PIN sheet over the host page; completes when the sheet closes.
    QCoro::Task<> parentPINDialog();
    // Checks the typed PIN and, once the backend accepts it, leaves the kids profile.
    QCoro::Task<> checkPINAndChangeMode();
    // Asks the PIN before something else the lock guards (switching the lock off, changing the
    // PIN): true once the backend accepted the PIN typed, false when the sheet closed without it.
    QCoro::Task<bool> confirmPin();
    // Tells the backend the device's new profile and, once it accepts, makes it the active one
    // and starts the main frame afresh on its home tab. `clickFrom` is "dialog" after a PIN check.
    QCoro::Task<> clickToChangeProfiles(QString clickFrom, bool toKids);

signals:
    void changed();
    void hostChanged();

private:
    const profilemodel::Result *profileRecord() const;
    bool pinGuardsKids() const;

    QPointer<QObject> m_host;
    ProfileSource m_source = ProfileSource::MySpaceProfile;
    std::optional<bool> m_parentLocked;
    QString m_pin;
    bool m_switching = false;
    bool m_checking = false;
    // Moves on when the sheet closes during a check: the check's late reply then decides nothing.
    quint64 m_checkTicket = 0;
    // The sheet open asks for confirmPin(), not for leaving the kids profile.
    bool m_confirming = false;
    bool m_confirmed = false;
    RouteInfo m_sheet;
};
