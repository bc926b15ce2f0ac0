#pragma once
// What the browser layout's sign-in panels do once the backend has answered their "login":
// store the session, load the new user's profile and home, close the sign-in dialogs and show
// the address the viewer signed in from again (the main frame outside the browser layout).
#include <QCoro/QCoroTask>
#include <QObject>

#include "model/loginregistermodel.h"

namespace WebSignIn {

// The device values of a sign-in from the browser layout.
inline constexpr const char *kDeviceType = "3";

// Ends a sign-in of `panel` with the backend's `reply`. An accepted reply (status 200 with a
// user id) starts a session; anything else shows the reply's message (or a failure of our own
// when it has none) and leaves the panel open. True when a session was stored. The loading
// overlay is down when it ends.
QCoro::Task<bool> finish(QObject *panel, LoginRegisterModel reply);

// A sign-in whose request failed: overlay down, a failure shown while `panel` is open.
void failed(QObject *panel, const char *where, const std::exception &error);

// Closes the dialogs of the sign-in above the page (the panel and the one beneath it) and
// builds the current address's page again; outside the browser layout, shows the main frame.
void closeAndReturn();

}  // namespace WebSignIn
