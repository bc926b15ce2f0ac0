#pragma once
// The access token the messaging service's send method wants. It is minted from the sender
// credentials and kept until shortly before it expires (on the application clock); a caller that
// asks later gets a new one, so a send an hour after start still goes out with a valid token.
#include <QCoro/QCoroTask>
#include <QString>

namespace push {

class PushAccessToken {
public:
    // A token with more than kRenewMarginMs of life left. Throws on a missing or malformed
    // credentials file (core::FormatError) or a refusal of the token address (core::TransportError).
    static QCoro::Task<QString> get();
    // Mints a new token whatever the held one's age.
    static QCoro::Task<QString> mint();
    // The cloud project the credentials of the last minted token belong to.
    static QString projectId();
    // Forgets the held token (tests; sign-out needs no forgetting: the token names the sender).
    static void forget();

    static constexpr qint64 kRenewMarginMs = 60'000;
};

}  // namespace push
