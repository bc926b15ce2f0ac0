#pragma once
// The stand-in backend: answers every backend operation of the client from a seeded demo
// catalogue, keeps per-user state in memory, serves generated media with Range support and
// records every request it receives. Loopback only.
//
// In tests:
//   standin::Server server;
//   int port = server.start();                       // port 0: any free port
//   api root = server.apiRoot();                     // "http://127.0.0.1:PORT/admin_panel/public/api/"
//   ... exercise the client ...
//   auto last = server.lastRequest("section_list");  // a path word or a full path
//   server.setFault("get_type", {standin::Fault::Http500});
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace standin {

// One part of a multipart form as it arrived.
struct FormPart {
    std::string name;
    std::string filename;     // empty for a text field
    std::string contentType;  // empty when the part named none
    std::string data;
};

// One request as it arrived.
struct JournalEntry {
    std::string method;
    std::string path;   // without the query
    std::string query;  // the raw text after "?", empty when none
    std::vector<std::pair<std::string, std::string>> headers;  // in arrival order
    std::string body;   // the raw body, byte for byte
    std::vector<FormPart> parts;  // the parts of a multipart form, in order

    // The first header of that name (case-insensitive), or empty.
    std::string header(const std::string &name) const;
    // The first multipart part of that name, or nullptr.
    const FormPart *part(const std::string &name) const;
};

// A failure the server produces on demand for one path ("*": every path).
//   server.setFault("get_type", standin::Fault::Http500);
//   server.setFault("section_list", standin::Fault::delay(500));
//   server.setFault("get_banner", standin::Fault::custom(200, "[]").onlyTimes(1));
struct Fault {
    enum Kind {
        Http500,           // HTTP 500 with a well-formed envelope body
        Status400Envelope, // HTTP 200 with {"status":400,"message":...} and nothing else
        Malformed,         // HTTP 200 with a body that is not JSON
        HtmlPage,          // HTTP 200 with an HTML page, as a captive portal or a web server's error page
        WrongKind,         // HTTP 200 with JSON whose every field is of another kind: {"status":"200","message":7,"result":7}
        NoAnswer,          // no reply: the request is held until faults are cleared, the server stops
                           // or delayMs (30 s when 0) has passed; the client's time-out comes first
        Delay,             // the normal reply, after delayMs
        Custom,            // HTTP `status` with `body` as it stands
        // Media transfers (paths under /media/):
        Throttle,          // the file at about bytesPerSecond
        CutOff,            // the full length announced, the connection closed after `bytes`
        Stall,             // `bytes` sent, then nothing for delayMs, then the connection closed
        NoLength,          // the file without an announced length (chunked)
        IgnoreRange,       // the whole file with status 200 whatever Range asked for
    };
    Kind kind = Http500;
    int delayMs = 0;      // every kind answers after this wait
    int status = 200;     // Custom only
    std::string body;     // Custom only
    int times = -1;       // how many requests it hits; -1: until cleared
    long long bytes = 0;          // CutOff, Stall
    long long bytesPerSecond = 0; // Throttle

    Fault() = default;
    Fault(Kind k) : kind(k) {}  // NOLINT: implicit, so a kind reads as a fault
    static Fault delay(int ms) {
        Fault f(Delay);
        f.delayMs = ms;
        return f;
    }
    static Fault custom(int httpStatus, std::string replyBody) {
        Fault f(Custom);
        f.status = httpStatus;
        f.body = std::move(replyBody);
        return f;
    }
    static Fault media(Kind k, long long bytes = 0, int delayMs = 0) {
        Fault f(k);
        f.bytes = bytes;
        f.delayMs = delayMs;
        return f;
    }
    static Fault throttle(long long bytesPerSecond) {
        Fault f(Throttle);
        f.bytesPerSecond = bytesPerSecond;
        return f;
    }
    Fault &onlyTimes(int n) {
        times = n;
        return *this;
    }
    // A failure that is slow to come: Fault(Fault::Http500).after(300).
    Fault &after(int ms) {
        delayMs = ms;
        return *this;
    }
};

// What the server holds to under bad input. The defaults suit the client and the tests; a test
// lowers them to reach a bound quickly.
struct Limits {
    size_t bodyBytes = size_t{32} << 20;     // a larger request body is refused with 413, chunked or not
    size_t journalBytes = size_t{64} << 20;  // past this many body bytes the oldest entries go
    int headTimeoutMs = 5000;  // an idle connection, or a request head not whole by then, is closed
};

// A user the tests add to the seed.
struct UserSeed {
    std::string fullName;
    std::string email;
    std::string mobile;
    int type = 1;           // 1 phone, 2 Google
    bool premium = false;   // holds an active plan
};

// A device signed in to a user's account.
struct DeviceSeed {
    std::string name = "Phone";
    int type = 1;            // 1 Android, 2 iOS, 3 web, 4 TV
    std::string deviceId;    // the installation's id, as the client sends it
    std::string token;       // its push token
};

// "GET /admin_panel/public/api/get_type 200 3.4 ms": method, path without the query, HTTP status
// and the time from arrival to the reply's last byte.
std::string accessLogLine(const std::string &method, const std::string &path, int status,
                          std::chrono::steady_clock::duration taken);

class Server {
public:
    Server();
    ~Server();
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    // Binds 127.0.0.1:port (0: any free port), serves on its own threads and returns the port
    // (0 when binding failed). dataDir caches generated media; empty: a folder under the system
    // temporary folder.
    int start(int port = 0, const std::string &dataDir = {});
    // Before start(): `sink` gets one line per answered request, as accessLogLine() makes it.
    // Called on the server's worker threads.
    void setAccessLog(std::function<void(const std::string &line)> sink);
    void stop();
    bool running() const;
    int port() const;

    std::string baseUrl() const;  // "http://127.0.0.1:PORT"
    std::string apiRoot() const;  // baseUrl() + "/admin_panel/public/api/"
    std::string dataDir() const;

    // ---- journal ---------------------------------------------------------------------------
    std::vector<JournalEntry> journal() const;
    void clearJournal();
    // `path` is a full path ("/api/add_remove_like") or a path word ("section_list"), which
    // matches any path ending in "/" + word.
    std::optional<JournalEntry> lastRequest(const std::string &path) const;
    std::vector<JournalEntry> requests(const std::string &path) const;
    int requestCount(const std::string &path) const;

    // ---- faults ----------------------------------------------------------------------------
    void setFault(const std::string &path, const Fault &fault);
    void clearFault(const std::string &path);
    void clearFaults();

    // ---- a backend that hangs ----------------------------------------------------------------
    // While held, every request (media and pages too) waits where it arrived, neither recorded nor
    // answered, as with a stopped process; release() lets each go on as if it had just come, so a
    // request the client gave up on meanwhile still takes effect. stop() and reset() release.
    void hold();
    void release();
    bool held() const;
    // How many requests are waiting on the hold now.
    int heldRequests() const;

    // ---- limits ----------------------------------------------------------------------------
    void setLimits(const Limits &limits);
    Limits limits() const;

    // ---- state -----------------------------------------------------------------------------
    // Back to the seed: per-user state, settings, journal and faults.
    void reset();
    // Adds a user and returns its id.
    int addUser(const UserSeed &seed);
    // Sets (or adds) one row of the server settings.
    void setSetting(const std::string &key, const std::string &value);
    // How many devices may hold a watching slot at once for users without a plan.
    void setDeviceLimit(int limit);
    // Signs a device in to a user's account; returns its record id (the "device sync id").
    int addDevice(int userId, const DeviceSeed &seed);
    // Replaces a user's watchlist (newest first).
    void setBookmarks(int userId, const std::vector<int> &videoIds);
    // Sets a user's parental PIN (empty: none) and the account's lock status (0 or 1).
    void setParentalControl(int userId, const std::string &pin, int status);

    // ---- push messaging ---------------------------------------------------------------------
    // A service-account credentials file this run's token address accepts (its "token_uri" is
    // baseUrl() + "/token", its project "velmora-standin"), written to `path`.
    void writePushCredentials(const std::string &path) const;
    // How long the access tokens minted from now on live.
    void setPushTokenLifetime(std::chrono::seconds lifetime);
    int pushTokensMinted() const;
    // An access token the send route accepts, as if minted (tests of the send alone).
    std::string issuePushToken();
    // The country the geolocation services answer with.
    void setCountry(const std::string &countryCode);
    // A snapshot of all per-user state as JSON text (users, bookmarks, continue watching,
    // likes, views, comments, devices, rentals, transactions, events, receipts, contacts).
    std::string stateJson() const;

    // Generates every video quality, the long clips, the HLS stream and the WebM clip now (they are
    // otherwise made on first request). Returns false when the generator failed.
    bool prepareVideos();
    // The data folder of a server started without one, shared by every process of the user.
    static std::string defaultDataDir();

    // Seeded users: a signed-in viewer with a plan, and one without.
    static constexpr int kDemoUserId = 1;
    static constexpr int kFreeUserId = 2;
    // The code of every phone sign-in the identity stand-in starts.
    static constexpr const char *kDemoPhoneCode = "123456";

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace standin
