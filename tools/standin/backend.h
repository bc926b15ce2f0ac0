#pragma once
// The operations of the stand-in: the seeded catalogue plus per-user state behind one lock.
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalog.h"
#include "items.h"
#include "pushauth.h"
#include "standin/server.h"

namespace standin {

// A request as the operations see it: the body already taken apart.
struct Incoming {
    std::string method;
    std::string path;
    Json json;  // the JSON body (an object), or null
    std::map<std::string, std::string> form;  // url-encoded or multipart text fields
    std::vector<FormPart> parts;              // multipart parts, files included
    std::map<std::string, std::string> query;
    std::map<std::string, std::string> headers;  // lower-case names

    std::string header(const std::string &lowerName) const;
};

struct Outgoing {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
};

// Input the stand-in refuses: answered with HTTP 400 and a JSON message.
struct BadRequest : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Backend {
public:
    Backend();
    ~Backend();

    void setBase(const std::string &base);
    void setUploadDir(const std::string &dir);

    // The operations under the backend root, by path word (and the like toggle, whose word is
    // "add_remove_like"). Unknown words give 404.
    Outgoing api(const std::string &word, const Incoming &in);
    bool knows(const std::string &word) const;

    // The comment endpoints of the detail pages: `rest` is the path after the backend root.
    bool isDetailCommentPath(const std::string &rest) const;
    Outgoing detailComments(const std::string &rest, const Incoming &in);

    // The forms next to the backend client and the outside services.
    Outgoing trackEvent(const Incoming &in);
    Outgoing createCheckout(const std::string &gateway, const Incoming &in);
    // The hosted checkout page of a created checkout; `outcome` is "", "payment-success" or
    // "payment-cancel".
    Outgoing checkoutPage(const std::string &gateway, const std::string &token,
                          const std::string &outcome);
    Outgoing uploadCashPayment(const Incoming &in);
    Outgoing contact(const Incoming &in);
    Outgoing oauthAuthorize(const Incoming &in);
    Outgoing oauthUserInfo(const Incoming &in);
    // The identity service's phone sign-in: any well-formed number gets a session, and the
    // code of every session is Server::kDemoPhoneCode.
    Outgoing identitySendCode(const Incoming &in);
    Outgoing identityPhoneSignIn(const Incoming &in);
    Outgoing geolocation(char service);
    Outgoing exchangeRates();
    Outgoing pushSend(const std::string &project, const Incoming &in);
    // The OAuth token address of the messaging service, reached at `tokenUri`.
    Outgoing pushToken(const Incoming &in, const std::string &tokenUri);
    PushAuthority &pushAuthority() { return push_; }
    Outgoing uploadedFile(const std::string &name) const;
    // The DRM page's license request: {"otp", "playbackInfo"} of a grant issued by
    // "get_vdocipher_otp", accepted once; answers {"status", "message", "src"}.
    Outgoing drmLicense(const Incoming &in);
    std::string infoPageHtml(const std::string &pageName) const;

    void reset();
    int addUser(const UserSeed &seed);
    void setSetting(const std::string &key, const std::string &value);
    void setDeviceLimit(int limit);
    void setCountry(const std::string &code);
    int addDevice(int userId, const DeviceSeed &seed);
    void setBookmarks(int userId, const std::vector<int> &videoIds);
    void setParentalControl(int userId, const std::string &pin, int status);
    std::string stateJson() const;

    struct State;  // defined beside the operations

private:
    mutable std::mutex mutex_;
    Catalog catalog_;
    Urls urls_;
    std::string uploadDir_;
    std::unique_ptr<State> state_;
    PushAuthority push_;
};

}  // namespace standin
