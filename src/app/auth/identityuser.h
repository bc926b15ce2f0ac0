#pragma once
// The user signed in to the outside identity service, as the screens that prefill contact data
// read it. Nothing on the desktop build signs in to that service, so there is no such user
// unless one is set (tests set one).
#include <QString>
#include <optional>

namespace auth {

struct IdentityUser {
    QString displayName;
    QString email;
};

std::optional<IdentityUser> currentIdentityUser();
void setCurrentIdentityUser(std::optional<IdentityUser> user);

}  // namespace auth
