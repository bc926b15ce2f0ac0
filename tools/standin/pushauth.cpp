/*
 * Plays the OAuth token service of push messaging: it makes an RSA key pair on first use, gives
 * out the private half in a credentials file, and trades an assertion signed with it for a random
 * bearer token that accepted() later looks up. The keys, the token lifetime and the token table
 * share mutex_. Public methods take that lock once, while keys() and issueLocked() expect it to be
 * held already, because one thread cannot lock a std::mutex twice.
 */
#include "pushauth.h"

#include <jwt.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <QRandomGenerator>
#include <cstdio>
#include <stdexcept>

#include "backend.h"

namespace standin {

namespace {
// BIO_get_mem_data points into the BIO's own buffer, so the text is copied out here, before keys()
// frees the BIO.
std::string bioText(BIO *bio) {
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<size_t>(size));
}

Outgoing refusal(const std::string &error, const std::string &description) {
    Outgoing o;
    o.status = 400;
    o.body = Json{{"error", error}, {"error_description", description}}.dump();
    return o;
}

long long secondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}
}  // namespace

struct PushAuthority::Keys {
    std::string privatePem;
    std::string publicPem;
};

PushAuthority::PushAuthority() = default;
PushAuthority::~PushAuthority() = default;

// The pair is made once and then kept, so credentials files written by the same object hold the
// same key.
PushAuthority::Keys &PushAuthority::keys() {
    if (keys_) return *keys_;
    EVP_PKEY *pair = EVP_RSA_gen(2048);
    if (!pair) throw std::runtime_error("the stand-in could not make its push signing keys");
    BIO *priv = BIO_new(BIO_s_mem());
    BIO *pub = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(priv, pair, nullptr, nullptr, 0, nullptr, nullptr);
    PEM_write_bio_PUBKEY(pub, pair);
    keys_ = std::make_unique<Keys>(Keys{bioText(priv), bioText(pub)});
    BIO_free(priv);
    BIO_free(pub);
    EVP_PKEY_free(pair);
    return *keys_;
}

std::string PushAuthority::serviceAccountJson(const std::string &tokenUri) {
    std::lock_guard lock(mutex_);
    Json j;
    j["type"] = "service_account";
    j["project_id"] = kProjectId;
    j["private_key_id"] = "standin-key-1";
    j["private_key"] = keys().privatePem;
    j["client_email"] = kClientEmail;
    j["client_id"] = "104857600000000000001";
    j["auth_uri"] = "https://accounts.example/o/oauth2/auth";
    j["token_uri"] = tokenUri;
    return j.dump(2);
}

void PushAuthority::setTokenLifetime(std::chrono::seconds lifetime) {
    std::lock_guard lock(mutex_);
    // Tokens already minted keep the expiry they were given.
    lifetime_ = lifetime;
}

Outgoing PushAuthority::mint(const Incoming &in, const std::string &tokenUri) {
    auto field = [&](const char *name) {
        auto it = in.form.find(name);
        return it == in.form.end() ? std::string() : it->second;
    };
    if (field("grant_type") != "urn:ietf:params:oauth:grant-type:jwt-bearer")
        return refusal("unsupported_grant_type", "Invalid grant_type");
    const std::string assertion = field("assertion");

    std::lock_guard lock(mutex_);
    const std::string &publicPem = keys().publicPem;
    jwt_t *jwt = nullptr;
    if (jwt_decode(&jwt, assertion.c_str(), reinterpret_cast<const unsigned char *>(publicPem.data()),
                   static_cast<int>(publicPem.size())) != 0 || !jwt)
        return refusal("invalid_grant", "Invalid JWT Signature.");
    // Frees the decoded token on every return below.
    std::unique_ptr<jwt_t, decltype(&jwt_free)> owned(jwt, &jwt_free);
    auto grant = [&](const char *name) {
        const char *value = jwt_get_grant(jwt, name);
        return value ? std::string(value) : std::string();
    };
    const long long now = secondsNow();
    // A missing number reads as 0, so an assertion without exp is refused below as expired.
    const long iat = jwt_get_grant_int(jwt, "iat");
    const long exp = jwt_get_grant_int(jwt, "exp");
    if (jwt_get_alg(jwt) != JWT_ALG_RS256) return refusal("invalid_grant", "Invalid JWT algorithm.");
    if (grant("iss") != kClientEmail) return refusal("invalid_grant", "Invalid issuer.");
    if (grant("aud") != tokenUri) return refusal("invalid_grant", "Invalid audience.");
    if (grant("scope").find(kScope) == std::string::npos) return refusal("invalid_scope", "Invalid scope.");
    // Allows 60 seconds of clock difference: with now = 1000, iat 1060 passes and 1061 does not.
    // exp may lie at most 3600 seconds after iat.
    if (iat > now + 60 || exp <= now || exp - iat > 3600)
        return refusal("invalid_grant", "Invalid JWT: Token must be a short-lived token and in a reasonable timeframe.");

    Outgoing o;
    o.body = Json{{"access_token", issueLocked()}, {"expires_in", lifetime_.count()}, {"token_type", "Bearer"}}.dump();
    return o;
}

std::string PushAuthority::issue() {
    std::lock_guard lock(mutex_);
    return issueLocked();
}

std::string PushAuthority::issueLocked() {
    QRandomGenerator &random = *QRandomGenerator::system();
    // 13 characters of prefix, 24 hex digits and the ending zero make 38, which fits in 40.
    char text[40];
    std::snprintf(text, sizeof text, "ya29.standin-%08x%08x%08x", random.generate(), random.generate(),
                  random.generate());
    // Expired tokens stay in the table until reset(), so the size plus one is a number not yet
    // given out.
    const int number = static_cast<int>(tokens_.size()) + 1;
    tokens_[text] = Issued{number, std::chrono::system_clock::now() + lifetime_};
    return text;
}

int PushAuthority::accepted(const std::string &bearer) const {
    std::lock_guard lock(mutex_);
    auto it = tokens_.find(bearer);
    if (it == tokens_.end() || it->second.expires <= std::chrono::system_clock::now()) return 0;
    return it->second.number;
}

int PushAuthority::minted() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(tokens_.size());
}

void PushAuthority::reset() {
    std::lock_guard lock(mutex_);
    // The keys stay, so a credentials file written earlier can still mint; numbering starts at 1
    // again.
    tokens_.clear();
    lifetime_ = std::chrono::seconds(3600);
}

}  // namespace standin
