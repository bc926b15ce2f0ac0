#pragma once
// The messaging service's half of the stand-in: an OAuth token address that takes a service
// account's signed assertion, and the check of the bearer token a push send carries. The key pair
// is made afresh for every run, so only a credentials file written by this run can mint tokens.
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace standin {

struct Incoming;
struct Outgoing;

class PushAuthority {
public:
    PushAuthority();
    ~PushAuthority();

    static constexpr const char *kClientEmail = "push-sender@velmora-standin.iam.example";
    static constexpr const char *kProjectId = "velmora-standin";
    static constexpr const char *kScope = "https://www.googleapis.com/auth/firebase.messaging";

    // A service-account credentials file (JSON text) whose key this run accepts, naming
    // `tokenUri` as the address to mint tokens at and "velmora-standin" as its project (sends to
    // any project are accepted).
    std::string serviceAccountJson(const std::string &tokenUri);
    // How long minted tokens live; one hour unless changed.
    void setTokenLifetime(std::chrono::seconds lifetime);

    // POST of a form with grant_type "urn:ietf:params:oauth:grant-type:jwt-bearer" and the
    // assertion, checked for its signature, issuer, audience, scope and times.
    Outgoing mint(const Incoming &in, const std::string &tokenUri);
    // A token as the token address would mint it, without the assertion (tests of the send).
    std::string issue();
    // 0 when the bearer token was not minted here or has expired, else its number (1, 2, ...).
    int accepted(const std::string &bearer) const;
    int minted() const;
    void reset();

private:
    struct Keys;
    mutable std::mutex mutex_;
    std::unique_ptr<Keys> keys_;
    std::chrono::seconds lifetime_{3600};
    struct Issued {
        int number;
        std::chrono::system_clock::time_point expires;
    };
    std::map<std::string, Issued> tokens_;

    Keys &keys();
    std::string issueLocked();
};

}  // namespace standin
