#pragma once
// One stand-in backend for the whole test executable, and a client pointed at it.
#include <QString>
#include <standin/server.h>

namespace webtest {

standin::Server &server();
// Points the client at `root` (and trusts `extraCa` when given), with the normal time-outs.
void useBackend(const QString &root, const QString &extraCa = {});
// Points the client at the stand-in.
void useStandin();
// Sets the session values: signed out, or signed in as the stand-in's demo user in the kids
// profile on device "dev-1".
void signOut();
void signIn();

}  // namespace webtest
