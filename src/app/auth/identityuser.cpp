/*
 * Holds one process-wide optional user; readers get a copy, and setting an empty optional clears
 * it.
 */
#include "auth/identityuser.h"

namespace auth {
namespace {
std::optional<IdentityUser> &current() {
    static std::optional<IdentityUser> user;
    return user;
}
}  // namespace

std::optional<IdentityUser> currentIdentityUser() { return current(); }
void setCurrentIdentityUser(std::optional<IdentityUser> user) { current() = std::move(user); }

}  // namespace auth
