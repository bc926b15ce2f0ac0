#pragma once

namespace platform {

// Whether a D-Bus session bus is there to be used: its address is given, or the session's runtime
// folder holds its socket. Asking D-Bus for the session bus without one makes it launch a daemon
// of its own for the X display, which outlives the client and writes below the user's home
// (~/.dbus): everything that talks to the session bus asks this first.
bool sessionBusKnown();

// Without a session bus, makes every question for one fail at once instead of launching a daemon:
// the toolkit asks too (its accessibility bridge, on the first frame), and so would the helper
// processes the client starts. Call first thing in main, before any thread or Qt object exists.
void keepFromLaunchingASessionBus();

}  // namespace platform
