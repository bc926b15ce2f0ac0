/*
 * Answers the requests of a video streaming client out of memory: catalogue, accounts, comments,
 * plans, payments, sign-in and push calls. Backend::api finds the operation's word in a table,
 * takes the mutex and runs an Engine method, which reads its input through Fields, works on the
 * shared State and returns a JSON envelope that reply turns into an Outgoing. The remaining
 * Backend methods use the same State directly and lock it themselves. Engine takes no lock, so
 * whoever builds one on a live State must already hold the mutex. seedState fills the State on
 * construction and again in setBase and reset, which drops everything recorded in between.
 */
#include "backend.h"
#include "hostedpages.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <unordered_map>

namespace standin {

namespace {

constexpr int kPageSize = 10;
constexpr int kSectionPageSize = 5;
// Caps the content shown inside one section of sectionList; the genre, language and channel rows
// are built whole and ignore it.
constexpr int kSectionItems = 12;
// The page size sectionDetail uses for genre, language and channel sections, in place of the
// default kPageSize.
constexpr int kLookupPageSize = 3;
constexpr long long kDay = 24 * 60 * 60;

// Whole seconds since the Unix epoch. The created, start and expiry fields use this unit, while
// the seeded stop times are milliseconds, so the two must not be mixed.
long long now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Formats in UTC, whatever the machine's time zone; gmtime_r writes into the local tm instead of a
// shared buffer. The longest format in use gives 27 characters, well inside the 64 bytes, and a
// much longer one would need a bigger buffer, because strftime leaves the content unspecified when
// it does not fit.
std::string formatTime(long long t, const char *format) {
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}
// The six fraction digits are fixed zeros, since times are kept in whole seconds.
std::string isoTime(long long t) { return formatTime(t, "%Y-%m-%dT%H:%M:%S.000000Z"); }
std::string dateOnly(long long t) { return formatTime(t, "%Y-%m-%d"); }
std::string dateTime(long long t) { return formatTime(t, "%Y-%m-%d %H:%M:%S"); }

// Works byte by byte. The lambda takes an unsigned char because std::tolower is undefined for the
// negative values a plain char can hold.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Text made of blanks alone gives an empty string. Past that test a non-blank character exists, so
// the second search cannot fail: for "  ab " b is 2, e is 3 and two characters are kept.
std::string trim(const std::string &s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Accepts an optional minus and digits, with blanks around them; a plus sign or a lone minus is
// refused. On failure out keeps its old value.
bool parseInteger(const std::string &text, long long &out) {
    std::string t = trim(text);
    // The cap of 18 characters keeps std::stoll from throwing: even 999999999999999999 fits a long
    // long.
    if (t.empty() || t.size() > 18) return false;
    size_t i = (t[0] == '-') ? 1 : 0;
    if (i == t.size()) return false;
    for (size_t k = i; k < t.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(t[k]))) return false;
    out = std::stoll(t);
    return true;
}

// The whole trimmed text must be one number from 0 up to, but not including, 1e9. "12x" fails
// because end stops at the x, and "nan" fails because its comparisons are false. A refused number
// may still have been written to out, so callers must look at the result first.
bool parseAmount(const std::string &text, double &out) {
    std::string t = trim(text);
    if (t.empty()) return false;
    char *end = nullptr;
    out = std::strtod(t.c_str(), &end);
    return end && *end == '\0' && out >= 0 && out < 1e9;
}

// The user id is part of the hashed text, so the same PIN gives different hashes for different
// users. Whoever stores a hash and whoever checks it must pass the same id; changing the salt
// makes stored hashes stop matching.
std::string hashPin(int userId, const std::string &pin) {
    QByteArray salted = QByteArray::number(userId) + ":velmora-standin:" +
                        QByteArray::fromStdString(pin);
    return QCryptographicHash::hash(salted, QCryptographicHash::Sha256).toHex().toStdString();
}

// The prefix followed by 16 hex digits. The zero padding keeps the length constant, and 32 bytes
// hold the digits and the terminator with room to spare.
std::string randomToken(const char *prefix) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016llx",
                  static_cast<unsigned long long>(QRandomGenerator::global()->generate64()));
    return std::string(prefix) + buf;
}

// The request fields of an operation, whatever way the body came (JSON, url-encoded form,
// multipart form).
class Fields {
public:
    // Keeps a reference to the request, so the Incoming must outlive this object.
    explicit Fields(const Incoming &in) : in_(in) {}

    // A JSON object body decides alone: when it lacks the key, or holds null there, the form
    // fields are not tried. Form values come back as JSON strings, which is why integer and text
    // below accept both shapes.
    std::optional<Json> raw(const std::string &key) const {
        if (in_.json.is_object()) {
            auto it = in_.json.find(key);
            if (it != in_.json.end() && !it->is_null()) return *it;
            return std::nullopt;
        }
        auto it = in_.form.find(key);
        if (it != in_.form.end()) return Json(it->second);
        return std::nullopt;
    }
    // An empty text counts as present; only a missing key or a JSON null does not. updateProfile
    // relies on this and tests for empty values separately.
    bool has(const std::string &key) const { return raw(key).has_value(); }

    // A JSON integer, or a text holding one.
    long long integer(const std::string &key, long long fallback = 0) const {
        auto v = raw(key);
        if (!v) return fallback;
        if (v->is_number_integer()) return v->get<long long>();
        if (v->is_string()) {
            long long out = 0;
            // An empty text counts as left out, as with a blank form field. Spaces alone are not
            // empty and end in the exception below.
            if (v->get<std::string>().empty()) return fallback;
            if (parseInteger(v->get<std::string>(), out)) return out;
        }
        // Reached by fractions, booleans, arrays, objects and text that is no integer.
        throw BadRequest("\"" + key + "\" must be an integer");
    }
    // A JSON string, or a number written as text.
    std::string text(const std::string &key, const std::string &fallback = {}) const {
        auto v = raw(key);
        if (!v) return fallback;
        if (v->is_string()) return v->get<std::string>();
        if (v->is_number_integer()) return std::to_string(v->get<long long>());
        // Lets a price sent as a JSON number go through parseAmount, which works on text: 9.5
        // becomes "9.5".
        if (v->is_number()) return v->dump();
        throw BadRequest("\"" + key + "\" must be a text");
    }

private:
    const Incoming &in_;
};

// The status in the body is separate from the HTTP status. Engine refusals put 400 here while
// Backend::api still sends HTTP 200.
Json envelope(int status, const std::string &message) {
    Json j;
    j["status"] = status;
    j["message"] = message;
    return j;
}
Json listEnvelope(const std::string &message, Json result) {
    Json j = envelope(200, message);
    j["result"] = std::move(result);
    return j;
}
// Keeps result as an empty array on failure, so the key has the same type as in a successful list
// answer.
Json failList(const std::string &message) {
    Json j = envelope(400, message);
    j["result"] = Json::array();
    return j;
}
// Cuts one page out of the full list. With 23 rows and a page size of 10 there are (23 + 9) / 10 =
// 3 pages, and page 3 holds rows 20 to 22 with more_page false. A page past the end, or an empty
// list with its 0 pages, gives an empty result and still status 200.
Json paged(const std::string &message, const std::vector<Json> &all, long long page,
           int pageSize = kPageSize) {
    // Zero and negative page numbers mean the first page; without this the start index would go
    // below zero.
    if (page < 1) page = 1;
    const long long total = static_cast<long long>(all.size());
    const long long pages = (total + pageSize - 1) / pageSize;
    Json result = Json::array();
    if (page <= pages)  // also keeps the products below far from overflowing
        for (long long i = (page - 1) * pageSize; i < std::min(total, page * pageSize); ++i)
            result.push_back(all[static_cast<size_t>(i)]);
    Json j = listEnvelope(message, std::move(result));
    j["total_rows"] = total;
    j["total_page"] = pages;
    j["current_page"] = page;
    j["more_page"] = page < pages;
    return j;
}
// Carries the same keys as paged, so a client can read the paging fields of a refusal too.
Json pagedFail(const std::string &message) {
    Json j = failList(message);
    j["total_rows"] = 0;
    j["total_page"] = 0;
    j["current_page"] = 1;
    j["more_page"] = false;
    return j;
}

// http is the transport status alone; the status inside j is left as the caller set it.
Outgoing reply(const Json &j, int http = 200) {
    Outgoing o;
    o.status = http;
    o.body = j.dump();
    return o;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Per-user state.

struct DeviceRec {
    // Given out by the server from nextDeviceId. It differs from deviceId, the client's own
    // identifier, and logoutDevice needs both to agree.
    int id = 0;
    std::string name;
    int type = 0;
    // registerDevice looks for this value to reuse a record, and watchSlots holds the same
    // identifiers.
    std::string deviceId;
    std::string token;
    int kidsMode = 0;
    long long created = 0;
};

// The last position in a title. addContinueWatching keeps one entry per videoId, so a show is
// listed with its latest episode only. seedState fills this struct by position, so reordering the
// fields would silently shift those values.
struct WatchRec {
    int videoId = 0;
    int videoType = 0;
    int subVideoType = 0;
    // 0 when the title itself was watched and not an episode.
    int episodeId = 0;
    long long stopTime = 0;
    long long updated = 0;
};

// One rental of one title. rental() treats it as running while either expiry or listedUntil lies
// ahead, whereas userRentals goes by expiry alone.
struct RentalRec {
    int videoId = 0;
    // The text as the client sent it; it is checked to be an amount but not rewritten.
    std::string price;
    long long created = 0;
    long long expiry = 0;
    std::string transactionId;
    std::string coupon;
    // The backend still reports the title as rented until then, after the rental has ended.
    long long listedUntil = 0;
    // The backend gives no end date for this rental.
    bool dateless = false;
};

// A plan period that runs from start up to, but not including, expiry. addTransaction starts a new
// one where the latest ends, so a user's purchases queue up and do not overlap.
struct SubscriptionRec {
    int id = 0;
    int planId = 0;
    long long start = 0;
    long long expiry = 0;
    std::string price;
    std::string description;
    std::string transactionId;
    std::string uniqueId;
    long long created = 0;
};

struct UserRec {
    int id = 0;
    std::string userName;
    std::string fullName;
    std::string email;
    std::string mobile;
    std::string image;
    // 0 for the generated picture of a new account, 1 after an upload, 2 after choosing an avatar.
    int imageType = 0;
    // Set by the way the account came about: login creates type 1 for a mobile number and type 2
    // for an email.
    int type = 1;
    int pcStatus = 0;
    // Empty means no PIN is set; otherwise the output of hashPin for this user's id.
    std::string pinHash;
    long long created = 0;
    long long updated = 0;
    std::vector<int> bookmarks;  // newest first
    std::vector<WatchRec> watching;  // newest first
    // Episodes stopped part-way outside the continue-watching list: episode id, stop time.
    std::map<int, long long> episodeStops;
    std::set<int> likes;
    std::vector<DeviceRec> devices;
    std::set<std::string> watchSlots;  // device ids holding a watching slot
    std::vector<RentalRec> rentals;
    // In order of purchase; transactions walks it backwards to show the newest first.
    std::vector<SubscriptionRec> subscriptions;
};

struct CommentRec {
    int id = 0;
    // 0 for a top-level comment. A reply names the top-level comment of its thread, since
    // threadRoot resolves replies to replies, so threads are one level deep.
    int parentId = 0;
    int userId = 0;
    int videoId = 0;
    int videoType = 0;
    int subVideoType = 0;
    std::string text;
    std::string authorName;  // as given by a detail-page comment
    long long created = 0;
    long long updated = 0;
    std::set<int> likedBy;
    // Made-up likes that belong to no user. The detail-page answers add them to likedBy, while
    // stateJson reports likedBy alone.
    int seededLikes = 0;
};

// Everything a request can change. The id counters start at 1, which leaves 0 free to mean "none"
// in user, episode and parent ids.
struct Backend::State {
    // A std::map, whose entries do not move when others are added. seedState depends on that: it
    // goes on using its first user's reference while creating more users.
    std::map<int, UserRec> users;
    int nextUserId = 1;
    int nextDeviceId = 1;
    int nextCommentId = 1;
    int nextSubscriptionId = 1;
    std::map<int, long long> views;  // content or episode id -> views counted here
    // In order of creation. Adding or erasing a comment can move the others, so a pointer or
    // reference into this vector must not be used after either.
    std::vector<CommentRec> comments;
    std::vector<std::pair<std::string, std::string>> settings;
    int deviceLimit = 0;  // 0: by the plan
    std::string country = "GB";
    std::map<std::string, std::pair<std::string, std::string>> oauthTokens;  // token -> email, name
    std::map<std::string, std::string> phoneSessions;  // session info -> number
    std::map<std::string, Json> checkouts;
    Json events = Json::array();
    Json receipts = Json::array();
    Json contacts = Json::array();
    Json pushes = Json::array();
    // Part of the stored picture's name, raised for each upload, so a user's second picture does
    // not overwrite the first.
    int uploadCounter = 0;
    std::map<std::string, std::string> drmGrants;  // one-time password -> playback info, until used
};

// The lookup is exact, so the name must be given in the form the keys have, as the "authorization"
// calls below do. A missing header reads as empty text.
std::string Incoming::header(const std::string &lowerName) const {
    auto it = headers.find(lowerName);
    return it == headers.end() ? std::string() : it->second;
}

// ---------------------------------------------------------------------------------------------
// The engine: every operation, run under the backend's lock.

namespace {

// The three request fields that say who is asking, collected by Engine::context.
struct Ctx {
    int userId = 0;  // 0: signed out
    bool kids = false;
    std::string deviceId;
};

// Built anew for each call and holding only references, so what a method changes lands in the
// State itself. Most refusals are returned as envelopes; needUser throws std::invalid_argument
// instead, which Backend::api turns into an envelope.
class Engine {
public:
    Engine(const Catalog &cat, const Urls &urls, Backend::State &st, std::string uploadDir)
        : cat(cat), urls(urls), st(st), uploadDir(std::move(uploadDir)) {}

    const Catalog &cat;
    const Urls &urls;
    Backend::State &st;
    const std::string uploadDir;

    // Null for an unknown id and also for 0, because ids start at 1. Signed-out callers therefore
    // need no separate test.
    UserRec *user(int id) {
        auto it = st.users.find(id);
        return it == st.users.end() ? nullptr : &it->second;
    }

    // Missing fields mean signed out, no kids profile and no device. Only the exact value 1
    // switches the kids filter on.
    Ctx context(const Fields &f) {
        Ctx c;
        c.userId = static_cast<int>(f.integer("user_id", 0));
        c.kids = f.integer("is_kids_profile", 0) == 1;
        c.deviceId = f.text("device_id");
        return c;
    }

    // The pointer leads into u.subscriptions and is good until that list changes. Because expiry
    // is exclusive, a plan that starts at the very second another ends takes over without a gap or
    // an overlap.
    const SubscriptionRec *currentPlan(const UserRec &u) const {
        const long long t = now();
        for (const auto &s : u.subscriptions)
            if (s.start <= t && t < s.expiry) return &s;
        return nullptr;
    }
    std::vector<const SubscriptionRec *> upcomingPlans(const UserRec &u) const {
        std::vector<const SubscriptionRec *> out;
        const long long t = now();
        for (const auto &s : u.subscriptions)
            if (s.start > t) out.push_back(&s);
        return out;
    }
    bool hasPlan(const UserRec *u) const { return u && currentPlan(*u); }

    // Searches from the newest rental back. The seeded title 15 ended a day ago but has
    // listedUntil 30 days ahead, so it is still returned. Null means not rented, or nobody signed
    // in.
    const RentalRec *rental(const UserRec *u, int videoId) const {
        if (!u) return nullptr;
        const long long t = now();
        // A title rented again after an ended rental is answered with the new rental.
        for (auto it = u->rentals.rbegin(); it != u->rentals.rend(); ++it)
            if (it->videoId == videoId && (it->expiry > t || it->listedUntil > t)) return &*it;
        return nullptr;
    }

    // The catalogue's base number plus one for each user whose likes hold the title. It is counted
    // anew each time, so a toggled like shows at once.
    long long likesOf(const Content &c) const {
        long long n = c.baseLikes;
        for (const auto &[id, u] : st.users) n += u.likes.count(c.id);
        return n;
    }
    // Titles and episodes share the one views map, so an episode with the same number as a title
    // would share its counter.
    long long viewsOf(int id, long long base) const {
        auto it = st.views.find(id);
        return base + (it == st.views.end() ? 0 : it->second);
    }
    // Counts replies as well as top-level comments.
    long long commentsOf(int videoId) const {
        return std::count_if(st.comments.begin(), st.comments.end(),
                             [&](const CommentRec &c) { return c.videoId == videoId; });
    }

    // Gathers what depends on the viewer for one title. Signed out, only the totals and the
    // episode fallback at the end are filled in.
    Personal personal(const Content &c, const Ctx &ctx) {
        Personal p;
        p.totalView = viewsOf(c.id, c.baseViews);
        p.totalLike = likesOf(c);
        p.totalComment = commentsOf(c.id);
        UserRec *u = user(ctx.userId);
        if (u) {
            p.isBuy = hasPlan(u) ? 1 : 0;
            if (const RentalRec *r = rental(u, c.id)) {
                p.rentBuy = 1;
                // A rental without an end date still counts as rented but shows an empty date. Its
                // expiry is 0 in the seeded data, which dateOnly would turn into 1970-01-01.
                p.rentExpiry = r->dateless ? std::string() : dateOnly(r->expiry);
            }
            p.isBookmark = std::count(u->bookmarks.begin(), u->bookmarks.end(), c.id) ? 1 : 0;
            p.isUserLike = u->likes.count(c.id) ? 1 : 0;
            for (const auto &w : u->watching)
                if (w.videoId == c.id) {
                    // For an episode the same position goes into both fields: here for the show
                    // and below for the episode.
                    p.stopTime = static_cast<int>(w.stopTime);
                    if (w.episodeId) {
                        p.episode = cat.episode(w.episodeId);
                        p.episodeStopTime = static_cast<int>(w.stopTime);
                    }
                    // One entry per title is all there can be, so the search ends here.
                    break;
                }
        }
        // A show the viewer has not started offers the first episode of its first season, so there
        // is something to play. Both emptiness tests come first because front() on an empty list
        // is undefined.
        if (!p.episode && c.kind == Kind::Show && !c.seasons.empty() &&
            !c.seasons.front().episodeIds.empty())
            p.episode = cat.episode(c.seasons.front().episodeIds.front());
        return p;
    }

    Json record(const Content &c, const Ctx &ctx, Rec rec) {
        return contentRecord(cat, urls, c, personal(c, ctx), rec);
    }

    // A kids profile sees only titles marked for kids; others see everything.
    bool visible(const Content &c, const Ctx &ctx) const { return !ctx.kids || c.kids; }

    // Turns ids into records in the order given. Unknown ids and titles hidden from this profile
    // are left out and do not use up the limit, so the result can be shorter than ids.
    std::vector<Json> records(const std::vector<int> &ids, const Ctx &ctx, Rec rec,
                              size_t limit = SIZE_MAX) {
        std::vector<Json> out;
        for (int id : ids) {
            const Content *c = cat.content(id);
            if (c && visible(*c, ctx) && out.size() < limit) out.push_back(record(*c, ctx, rec));
        }
        return out;
    }

    // Ids come in catalogue order, which is therefore the order of lists built on it unless they
    // are sorted afterwards.
    std::vector<int> allIds(const std::function<bool(const Content &)> &pred) const {
        std::vector<int> out;
        for (const auto &c : cat.contents)
            if (pred(c)) out.push_back(c.id);
        return out;
    }

    // For operations that make no sense signed out. The exception ends the operation on the spot,
    // so call this before changing anything. The text tells a missing id (0) from one that no user
    // has.
    UserRec &needUser(const Ctx &ctx) {
        UserRec *u = user(ctx.userId);
        if (!u) throw std::invalid_argument(ctx.userId ? "User not found" : "Please sign in first");
        return *u;
    }

    // ---- home ---------------------------------------------------------------------------
    Json getType(const Fields &) {
        Json result = Json::array();
        for (const auto &t : cat.types) {
            Json r;
            r["id"] = t.id;
            r["name"] = t.name;
            r["type"] = t.type;
            r["created_at"] = seedTime(t.id);
            r["updated_at"] = seedTime(t.id + 1);
            result.push_back(r);
        }
        return listEnvelope("Content types", result);
    }

    // Both fields must point away from home: is_home_screen 2 with type_id 3 is a type tab, but
    // is_home_screen 2 without a type_id is still home, as is a request with neither.
    bool homeTab(const Fields &f) {
        return f.integer("is_home_screen", 1) == 1 || f.integer("type_id", 0) == 0;
    }

    Json getBanner(const Fields &f) {
        Ctx ctx = context(f);
        std::vector<int> ids;
        if (homeTab(f)) {
            ids = cat.homeBanners;
        } else {
            auto it = cat.typeBanners.find(static_cast<int>(f.integer("type_id")));
            // A type without banners of its own leaves ids empty, and the answer is an empty list,
            // not a refusal.
            if (it != cat.typeBanners.end()) ids = it->second;
        }
        // Kids profiles get every kids title that is not a clip in place of the chosen banners,
        // because filtering those could leave few or none. The limit of 8 below applies here too.
        if (ctx.kids) ids = allIds([](const Content &c) { return c.kids && c.kind != Kind::Clip; });
        auto items = records(ids, ctx, Rec::Banner, 8);
        return listEnvelope("Banners", Json(items));
    }

    // The picture seeds used by the callers are 700, 750 and 800 plus the id, the same as in
    // categories, languages and channels, so an entry keeps one picture in both places. Change
    // them together.
    Json lookupDatum(int id, const std::string &name, int seed, bool channel, Rec rec = Rec::SectionDatum) {
        Json d;
        d["id"] = id;
        d["name"] = name;
        d["image"] = urls.image(240, 240, seed, name);
        d["landscape_img"] = urls.image(320, 180, seed, name);
        d["portrait_img"] = urls.image(240, 360, seed, name);
        d["status"] = 1;
        d["created_at"] = seedTime(id);
        d["updated_at"] = seedTime(id + 1);
        (void)channel;
        return project(d, rec);
    }

    // Builds the entries of one section by its layout. limit and the kids filter act only where
    // records is called; genres, languages and channels come complete and the same for everyone.
    std::vector<Json> sectionItems(const Section &s, const Ctx &ctx, Rec rec, size_t limit) {
        switch (s.layout) {
        case Layout::Genres: {
            std::vector<Json> out;
            for (const auto &g : cat.genres) out.push_back(lookupDatum(g.id, g.name, 700 + g.id, false, rec));
            return out;
        }
        case Layout::Languages: {
            std::vector<Json> out;
            for (const auto &l : cat.languages)
                out.push_back(lookupDatum(l.id, l.name, 750 + l.id, false, rec));
            return out;
        }
        case Layout::Channels: {
            std::vector<Json> out;
            for (const auto &c : cat.channels)
                out.push_back(lookupDatum(c.id, c.name, 800 + c.id, true, rec));
            return out;
        }
        case Layout::ContinueWatching: {
            UserRec *u = user(ctx.userId);
            // Signed out there is nothing to continue; sectionList then drops the empty section.
            if (!u) return {};
            std::vector<int> ids;
            for (const auto &w : u->watching) ids.push_back(w.videoId);
            return records(ids, ctx, rec, limit);
        }
        case Layout::Content: break;
        }
        return records(s.contentIds, ctx, rec, limit);
    }

    Json sectionRecord(const Section &s, Json data) {
        Json r;
        r["id"] = s.id;
        r["section_type"] = s.sectionType;
        r["is_home_screen"] = s.isHomeScreen;
        r["video_type"] = s.videoType;
        r["sub_video_type"] = s.subVideoType;
        r["type_id"] = s.typeId;
        r["title"] = s.title;
        r["short_title"] = s.shortTitle;
        r["screen_layout"] = s.screenLayout;
        // These three are flags that mark the layout, not ids of a category, language or channel.
        r["category_id"] = s.layout == Layout::Genres ? 1 : 0;
        r["language_id"] = s.layout == Layout::Languages ? 1 : 0;
        r["channel_id"] = s.layout == Layout::Channels ? 1 : 0;
        r["content_ids"] = joinIds(s.contentIds);
        r["order_by_upload"] = 0;
        r["order_by_like"] = 0;
        r["order_by_view"] = s.orderByView;
        r["premium_video"] = s.premiumVideo;
        r["rent_video"] = s.rentVideo;
        // Must be read before data is moved into the record below, since a moved-from value no
        // longer has its entries.
        r["no_of_content"] = static_cast<int>(data.size());
        r["view_all"] = s.viewAll;
        r["is_title"] = 1;
        r["sortable"] = s.id;
        r["status"] = 1;
        r["created_at"] = seedTime(s.id);
        r["updated_at"] = seedTime(s.id + 2);
        r["data"] = std::move(data);
        return r;
    }

    // Builds the matching sections in full and pages them afterwards, so total_rows counts only
    // sections that have something to show this viewer.
    Json sectionList(const Fields &f) {
        Ctx ctx = context(f);
        const bool home = homeTab(f);
        const int typeId = home ? 0 : static_cast<int>(f.integer("type_id"));
        std::vector<Json> sections;
        for (const auto &s : cat.sections) {
            // Home takes sections with isHomeScreen 1; a type tab takes those with 2 and its own
            // type id.
            if (home ? s.isHomeScreen != 1 : (s.isHomeScreen != 2 || s.typeId != typeId)) continue;
            auto items = sectionItems(s, ctx, Rec::SectionDatum, kSectionItems);
            // Dropped before paging, so an empty row takes no place on a page.
            if (items.empty()) continue;
            sections.push_back(sectionRecord(s, Json(items)));
        }
        return paged("Sections", sections, f.integer("page_no", 1), kSectionPageSize);
    }

    // ---- catalogue and app content ------------------------------------------------------
    Json generalSetting(const Fields &) {
        Json result = Json::array();
        // Ids follow the position in the list. setSetting overwrites in place or appends, so the
        // existing settings keep their ids.
        int id = 1;
        for (const auto &[key, value] : st.settings) {
            Json r;
            r["id"] = id;
            r["key"] = key;
            r["value"] = value;
            r["created_at"] = seedTime(id);
            r["updated_at"] = seedTime(id + 1);
            result.push_back(r);
            ++id;
        }
        return listEnvelope("General settings", result);
    }

    Json onboarding(const Fields &) {
        Json result = Json::array();
        int id = 1;
        for (const auto &title : cat.intros) {
            Json r;
            r["id"] = id;
            r["title"] = title;
            r["image"] = urls.image(720, 1280, 600 + id, title);
            r["status"] = 1;
            r["created_at"] = seedTime(id);
            r["updated_at"] = seedTime(id + 1);
            result.push_back(r);
            ++id;
        }
        return listEnvelope("Onboarding screens", result);
    }

    // Encodes spaces only, so "about us" becomes "about%20us". Other characters go in unchanged,
    // and a page name that needs more encoding would need it added here.
    std::string pageUrl(const std::string &pageName) const {
        std::string enc;
        for (char ch : pageName) enc += ch == ' ' ? std::string("%20") : std::string(1, ch);
        return urls.base() + "/admin_panel/public/page/" + enc;
    }

    Json pages(const Fields &) {
        Json result = Json::array();
        int seed = 650;
        for (const auto &p : cat.pages) {
            Json r;
            r["title"] = p.title;
            r["page_name"] = p.pageName;
            r["url"] = pageUrl(p.pageName);
            r["icon"] = urls.image(96, 96, seed++, p.title.substr(0, 1));
            r["page_subtitle"] = p.subtitle;
            result.push_back(r);
        }
        return listEnvelope("Pages", result);
    }

    Json socialLinks(const Fields &) {
        Json result = Json::array();
        int id = 1;
        for (const auto &[name, url] : cat.socialLinks) {
            Json r;
            r["id"] = id;
            r["name"] = name;
            r["image"] = urls.image(96, 96, 670 + id, name.substr(0, 1));
            r["url"] = url;
            r["status"] = 1;
            r["created_at"] = seedTime(id);
            r["updated_at"] = seedTime(id + 1);
            result.push_back(r);
            ++id;
        }
        return listEnvelope("Social links", result);
    }

    Json lookupList(const std::vector<NamedEntry> &list, int seedBase, const char *message) {
        Json result = Json::array();
        for (const auto &e : list) {
            Json r;
            r["id"] = e.id;
            r["name"] = e.name;
            r["image"] = urls.image(240, 240, seedBase + e.id, e.name);
            r["status"] = 1;
            r["created_at"] = seedTime(e.id);
            r["updated_at"] = seedTime(e.id + 1);
            result.push_back(r);
        }
        return listEnvelope(message, result);
    }
    Json languages(const Fields &) { return lookupList(cat.languages, 750, "Languages"); }
    // Copies the usual list envelope into an object that also has a code key beside status.
    Json categories(const Fields &) {
        Json body = lookupList(cat.genres, 700, "Categories");
        Json j;
        j["code"] = 200;
        for (auto &[k, v] : body.items()) j[k] = v;
        return j;
    }
    Json channels(const Fields &) {
        Json result = Json::array();
        for (const auto &c : cat.channels) {
            Json r;
            r["id"] = c.id;
            r["name"] = c.name;
            r["portrait_img"] = urls.image(240, 360, 800 + c.id, c.name);
            r["landscape_img"] = urls.image(320, 180, 800 + c.id, c.name);
            r["producer_id"] = c.producerId;
            r["is_title"] = 1;
            r["status"] = 1;
            r["created_at"] = seedTime(c.id);
            r["updated_at"] = seedTime(c.id + 1);
            result.push_back(r);
        }
        return listEnvelope("Channels", result);
    }

    // Null when the catalogue has no such title. A missing field is looked up as id 0. The result
    // must be tested before use, as the callers here do.
    const Content *needContent(const Fields &f, const char *key = "video_id") {
        return cat.content(static_cast<int>(f.integer(key)));
    }

    Json contentDetail(const Fields &f) {
        Ctx ctx = context(f);
        const Content *c = needContent(f);
        // A title hidden from a kids profile gets the same answer as one that does not exist.
        if (!c || !visible(*c, ctx)) return failList("Content not found");
        return listEnvelope("Content detail", Json::array({record(*c, ctx, Rec::Detail)}));
    }

    // Titles that share at least one category with the given one, without the title itself and
    // without clips. The kids filter runs inside records, ahead of the paging, so the totals match
    // what is shown.
    Json related(const Fields &f) {
        Ctx ctx = context(f);
        const Content *c = needContent(f);
        if (!c) return pagedFail("Content not found");
        auto ids = allIds([&](const Content &o) {
            if (o.id == c->id || o.kind == Kind::Clip) return false;
            for (int g : o.categories)
                if (std::count(c->categories.begin(), c->categories.end(), g)) return true;
            return false;
        });
        return paged("Related content", records(ids, ctx, Rec::Related), f.integer("page_no", 1));
    }

    // Finds the typed text anywhere in the name, ignoring case and blanks at either end. An empty
    // text matches every title except clips.
    Json search(const Fields &f) {
        Ctx ctx = context(f);
        const std::string needle = lower(trim(f.text("name")));
        std::vector<int> ids = allIds([&](const Content &c) {
            return c.kind != Kind::Clip && (needle.empty() || lower(c.name).find(needle) != std::string::npos);
        });
        // Before anything is typed: the most watched titles first.
        if (needle.empty()) {
            // The stable sort leaves titles with equal views in catalogue order, so the pages do
            // not shuffle between requests. The ids came from the catalogue, so content() can be
            // used without a null test.
            std::stable_sort(ids.begin(), ids.end(), [&](int a, int b) {
                return viewsOf(a, cat.content(a)->baseViews) > viewsOf(b, cat.content(b)->baseViews);
            });
        }
        return paged("Search results", records(ids, ctx, Rec::Search), f.integer("page_no", 1));
    }

    Json sectionDetail(const Fields &f) {
        Ctx ctx = context(f);
        const Section *s = cat.section(static_cast<int>(f.integer("section_id")));
        if (!s) return pagedFail("Section not found");
        // Takes the section without a cap, unlike the 12 entries in sectionList, because this list
        // is paged below.
        const std::vector<Json> items = sectionItems(*s, ctx, Rec::SectionDetail, SIZE_MAX);
        // Genres, languages and channels come a few at a time, so their lists page too.
        const bool lookup = s->layout == Layout::Genres || s->layout == Layout::Languages || s->layout == Layout::Channels;
        if (lookup) return paged("Section detail", items, f.integer("page_no", 1), kLookupPageSize);
        return paged("Section detail", items, f.integer("page_no", 1));
    }

    // key is both the request field to read and the choice of what to compare. A new caller with
    // another key would end up comparing the cast, the last case of the chain.
    Json contentBy(const Fields &f, const char *key) {
        Ctx ctx = context(f);
        const int id = static_cast<int>(f.integer(key));
        const std::string k = key;
        auto ids = allIds([&](const Content &c) {
            if (c.kind == Kind::Clip) return false;
            // A title has one channel but lists of languages, categories and cast, so this case
            // returns early.
            if (k == "channel_id") return c.channelId == id;
            const auto &list = k == "language_id" ? c.languages
                               : k == "category_id" ? c.categories
                                                     : c.cast;
            return std::count(list.begin(), list.end(), id) > 0;
        });
        return paged("Content", records(ids, ctx, Rec::Watchlist), f.integer("page_no", 1));
    }

    Json castDetail(const Fields &f) {
        const int id = static_cast<int>(f.integer("cast_id"));
        for (const auto &p : cat.cast)
            if (p.id == id) return listEnvelope("Cast detail", Json::array({castRecord(urls, p, false)}));
        return failList("Cast not found");
    }

    // type 2 lists shows to rent; any other value, and a missing one, lists single videos.
    Json rentList(const Fields &f) {
        Ctx ctx = context(f);
        const long long type = f.integer("type", 1);
        auto ids = allIds([&](const Content &c) {
            return c.rent && (type == 2 ? c.kind == Kind::Show : c.kind == Kind::Video);
        });
        return paged("Rent content", records(ids, ctx, Rec::Rent), f.integer("page_no", 1));
    }

    // The clip named by shorts_id comes first and the rest follow in catalogue order without
    // repeating it: with clips A, B and C and C requested, the order is C, A, B. An id that is no
    // clip is ignored. Later pages need the same shorts_id, or the order shifts under them.
    Json shortsList(const Fields &f) {
        Ctx ctx = context(f);
        const int first = static_cast<int>(f.integer("shorts_id", 0));
        std::vector<int> ids;
        if (first && cat.content(first) && cat.content(first)->kind == Kind::Clip) ids.push_back(first);
        for (const auto &c : cat.contents)
            if (c.kind == Kind::Clip && c.id != first) ids.push_back(c.id);
        return paged("Shorts", records(ids, ctx, Rec::Clip), f.integer("page_no", 1));
    }

    // The season must belong to the clip named in shorts_id. owner is filled by the season lookup,
    // so it is read only after s has been tested.
    Json shortsEpisodes(const Fields &f) {
        Ctx ctx = context(f);
        const Content *owner = nullptr;
        const Season *s = cat.season(static_cast<int>(f.integer("season_id")), &owner);
        if (!s || owner->id != f.integer("shorts_id") || owner->kind != Kind::Clip)
            return failList("Season not found");
        UserRec *u = user(ctx.userId);
        Json result = Json::array();
        for (int id : s->episodeIds) {
            const Episode *e = cat.episode(id);
            Personal p;
            p.isBuy = hasPlan(u) ? 1 : 0;
            // The starting numbers are worked out from the id, so they stay the same between
            // requests: an episode numbered 2015 starts at 100 + 15 views and shows 10 + 15 likes.
            p.totalView = viewsOf(e->id, 100 + e->id % 50);
            p.totalLike = 10 + e->id % 40;
            result.push_back(project(episodeDict(urls, *e, *owner, p), Rec::ClipEpisode));
        }
        return listEnvelope("Short episodes", result);
    }

    // Lists a season's episodes with the viewer's access and position. Rentals are kept per title,
    // so a rented show unlocks the flag on each of its episodes.
    Json seasonEpisodes(const Fields &f) {
        Ctx ctx = context(f);
        const Content *owner = nullptr;
        const Season *s = cat.season(static_cast<int>(f.integer("season_id")), &owner);
        if (!s || owner->id != f.integer("show_id")) return pagedFail("Season not found");
        UserRec *u = user(ctx.userId);
        std::vector<Json> all;
        for (int id : s->episodeIds) {
            const Episode *e = cat.episode(id);
            Personal p;
            p.isBuy = hasPlan(u) ? 1 : 0;
            p.rentBuy = rental(u, owner->id) ? 1 : 0;
            // The base comes from the id, so episode 1002 starts at 200 + 102 = 302 views.
            p.totalView = viewsOf(e->id, 200 + e->id % 300);
            if (u) {
                if (auto stop = u->episodeStops.find(e->id); stop != u->episodeStops.end())
                    p.stopTime = static_cast<int>(stop->second);
                // Runs after the episodeStops lookup on purpose: if an episode has both positions,
                // the one from the continue-watching list wins.
                for (const auto &w : u->watching)
                    if (w.episodeId == e->id) p.stopTime = static_cast<int>(w.stopTime);
            }
            all.push_back(project(episodeDict(urls, *e, *owner, p), Rec::SeasonEpisode));
        }
        return paged("Episodes", all, f.integer("page_no", 1));
    }

    // ---- engagement ---------------------------------------------------------------------
    Json videoView(const Fields &f) {
        const int videoId = static_cast<int>(f.integer("video_id"));
        const int episodeId = static_cast<int>(f.integer("episode_id", 0));
        const Content *c = cat.content(videoId);
        const Episode *e = episodeId ? cat.episode(episodeId) : nullptr;
        // Refused only when neither id is known; one good id is enough to count a view.
        if (!c && !e) return envelope(400, "Content not found");
        // A view of an episode raises two counters when both ids are sent, the show's and the
        // episode's. The map entry starts at 0 on first use.
        if (c) st.views[c->id] += 1;
        if (e) st.views[e->id] += 1;
        return envelope(200, "View added");
    }

    Json watchlist(const Fields &f) {
        Ctx ctx = context(f);
        UserRec *u = user(ctx.userId);
        if (!u) return pagedFail("Please sign in first");
        return paged("Watchlist", records(u->bookmarks, ctx, Rec::Watchlist), f.integer("page_no", 1));
    }

    Json continueWatching(const Fields &f) {
        Ctx ctx = context(f);
        UserRec *u = user(ctx.userId);
        if (!u) return pagedFail("Please sign in first");
        std::vector<int> ids;
        for (const auto &w : u->watching) ids.push_back(w.videoId);
        return paged("Continue watching", records(ids, ctx, Rec::ContinueWatching),
                     f.integer("page_no", 1));
    }

    // Stores the position in a title or one of its episodes. The checks all come before the list
    // is touched, so a refused request changes nothing.
    Json addContinueWatching(const Fields &f) {
        Ctx ctx = context(f);
        UserRec &u = needUser(ctx);
        WatchRec w;
        w.videoId = static_cast<int>(f.integer("video_id"));
        w.episodeId = static_cast<int>(f.integer("episode_id", 0));
        w.videoType = static_cast<int>(f.integer("video_type", 0));
        w.subVideoType = static_cast<int>(f.integer("sub_video_type", 0));
        w.stopTime = f.integer("stop_time", 0);
        w.updated = now();
        if (!cat.content(w.videoId)) return envelope(400, "Content not found");
        if (w.episodeId && !cat.episode(w.episodeId)) return envelope(400, "Episode not found");
        if (w.stopTime < 0) return envelope(400, "stop_time must not be negative");
        // Removing the old entry and adding the new one at the front keeps two rules at once: one
        // entry per title and newest first. Starting another episode of the same show replaces the
        // earlier one.
        std::erase_if(u.watching, [&](const WatchRec &o) { return o.videoId == w.videoId; });
        u.watching.insert(u.watching.begin(), w);
        return envelope(200, "Continue watching saved");
    }

    Json commentRecord(const CommentRec &c) {
        Json r;
        r["id"] = c.id;
        r["comment_id"] = c.parentId;
        r["user_id"] = c.userId;
        r["video_type"] = c.videoType;
        r["sub_video_type"] = c.subVideoType;
        r["video_id"] = c.videoId;
        r["comment"] = c.text;
        r["status"] = 1;
        r["created_at"] = isoTime(c.created);
        r["updated_at"] = isoTime(c.updated);
        r["user_name"] = authorName(c);
        r["user_image"] = authorImage(c);
        r["is_reply"] = c.parentId ? 1 : 0;
        // Found by scanning all comments. A reply shows 0, since replies attach to the top-level
        // comment.
        r["total_reply"] = static_cast<int>(std::count_if(
            st.comments.begin(), st.comments.end(),
            [&](const CommentRec &o) { return o.parentId == c.id; }));
        return r;
    }

    // The name given with a detail-page comment wins, then the account's full name, then a general
    // word for an account that does not exist. detailComments compares with this same result when
    // it deletes.
    std::string authorName(const CommentRec &c) {
        if (!c.authorName.empty()) return c.authorName;
        UserRec *u = user(c.userId);
        return u ? u->fullName : "Viewer";
    }
    std::string authorImage(const CommentRec &c) {
        UserRec *u = user(c.userId);
        return u ? u->image : std::string();
    }

    // Top-level comments only, newest first; getReplies lists a thread oldest first, so it reads
    // in the order it was written.
    Json getComments(const Fields &f) {
        const int videoId = static_cast<int>(f.integer("video_id"));
        std::vector<Json> all;
        for (auto it = st.comments.rbegin(); it != st.comments.rend(); ++it)
            if (it->videoId == videoId && it->parentId == 0) all.push_back(commentRecord(*it));
        return paged("Comments", all, f.integer("page_no", 1));
    }

    Json getReplies(const Fields &f) {
        const int parent = static_cast<int>(f.integer("comment_id"));
        std::vector<Json> all;
        for (const auto &c : st.comments)
            if (c.parentId == parent) all.push_back(commentRecord(c));
        return paged("Replies", all, f.integer("page_no", 1));
    }

    // The pointer is good only until a comment is added or erased.
    CommentRec *comment(int id) {
        for (auto &c : st.comments)
            if (c.id == id) return &c;
        return nullptr;
    }

    // A reply to a reply joins the thread of its top-level comment.
    int threadRoot(int parentId) {
        CommentRec *p = comment(parentId);
        while (p && p->parentId) p = comment(p->parentId);
        // 0 means the comment is unknown, which callers turn into a refusal. For a reply with id 5
        // under comment 2, the loop climbs once and 2 is returned.
        return p ? p->id : 0;
    }

    // Stores what it is given, so text, title and parent must be checked by the caller. The
    // returned reference leads into the vector and must be finished with before the next call.
    CommentRec &newComment(int userId, int videoId, int videoType, int subVideoType, int parentId,
                           const std::string &text) {
        CommentRec c;
        c.id = st.nextCommentId++;
        c.parentId = parentId;
        c.userId = userId;
        c.videoId = videoId;
        c.videoType = videoType;
        c.subVideoType = subVideoType;
        c.text = text;
        c.created = c.updated = now();
        st.comments.push_back(c);
        return st.comments.back();
    }

    Json addComment(const Fields &f) {
        Ctx ctx = context(f);
        needUser(ctx);
        const std::string text = trim(f.text("comment"));
        if (text.empty()) return envelope(400, "Comment must not be empty");
        const int videoId = static_cast<int>(f.integer("video_id"));
        if (!cat.content(videoId)) return envelope(400, "Content not found");
        int parent = 0;
        if (f.integer("comment_id", 0)) {
            // The reply is filed under the top-level comment even when the request names another
            // reply.
            parent = threadRoot(static_cast<int>(f.integer("comment_id")));
            if (!parent) return envelope(400, "Comment not found");
        }
        newComment(ctx.userId, videoId, static_cast<int>(f.integer("video_type", 0)),
                   static_cast<int>(f.integer("sub_video_type", 0)), parent, text);
        return envelope(200, "Comment added");
    }

    Json editComment(const Fields &f) {
        CommentRec *c = comment(static_cast<int>(f.integer("comment_id")));
        if (!c) return envelope(400, "Comment not found");
        // The detail pages send {"comment_id", "text"}; the clips feed names its user.
        const bool detail = f.has("text");
        const std::string text = trim(detail ? f.text("text") : f.text("comment"));
        if (text.empty()) return envelope(400, "Comment must not be empty");
        if (!detail) {
            Ctx ctx = context(f);
            needUser(ctx);
            if (c->userId != ctx.userId) return envelope(400, "You can only edit your own comment");
        }
        c->text = text;
        c->updated = now();
        return envelope(200, "Comment updated");
    }

    // Takes the replies along with the comment. One pass is enough, because a reply's parent is a
    // top-level comment. The id comes by value, since callers pass it out of a comment this call
    // removes.
    void eraseComment(int id) {
        std::erase_if(st.comments, [&](const CommentRec &c) { return c.id == id || c.parentId == id; });
    }

    Json deleteComment(const Fields &f) {
        Ctx ctx = context(f);
        needUser(ctx);
        CommentRec *c = comment(static_cast<int>(f.integer("comment_id")));
        if (!c) return envelope(400, "Comment not found");
        if (c->userId != ctx.userId) return envelope(400, "You can only delete your own comment");
        eraseComment(c->id);
        return envelope(200, "Comment deleted");
    }

    Json toggleLike(const Fields &f) {
        Ctx ctx = context(f);
        UserRec &u = needUser(ctx);
        const Content *c = needContent(f);
        if (!c) return envelope(400, "Content not found");
        // erase returns how many entries it removed: 1 means the title was liked and the toggle is
        // done, 0 means it was not and it is added below.
        if (u.likes.erase(c->id)) return envelope(200, "Like removed");
        u.likes.insert(c->id);
        return envelope(200, "Like added");
    }

    Json toggleBookmark(const Fields &f) {
        Ctx ctx = context(f);
        UserRec &u = needUser(ctx);
        // Tells a missing field from an unknown title, which would otherwise both end as "Content
        // not found".
        if (!f.has("video_id")) return envelope(400, "video_id is required");
        const Content *c = needContent(f);
        if (!c) return envelope(400, "Content not found");
        auto it = std::find(u.bookmarks.begin(), u.bookmarks.end(), c->id);
        if (it != u.bookmarks.end()) {
            u.bookmarks.erase(it);
            return envelope(200, "Removed from watchlist");
        }
        // Added at the front, since the list is kept newest first.
        u.bookmarks.insert(u.bookmarks.begin(), c->id);
        return envelope(200, "Added to watchlist");
    }

    // How many devices may watch at once. A limit set through setDeviceLimit goes before the
    // plan's own number, and a user without a current plan gets one.
    int deviceLimit(const UserRec &u) const {
        if (st.deviceLimit > 0) return st.deviceLimit;
        const SubscriptionRec *s = currentPlan(u);
        const Plan *p = s ? cat.plan(s->planId) : nullptr;
        return p ? p->devices : 1;
    }

    Json deviceRecord(const UserRec &u, const DeviceRec &d) {
        Json r;
        r["id"] = d.id;
        r["user_id"] = u.id;
        r["device_name"] = d.name;
        r["device_type"] = d.type;
        r["device_id"] = d.deviceId;
        r["device_token"] = d.token;
        r["kids_mode"] = d.kidsMode;
        r["status"] = 1;
        r["created_at"] = isoTime(d.created);
        r["updated_at"] = isoTime(d.created);
        return r;
    }
    Json deviceList(const UserRec &u) {
        Json result = Json::array();
        for (const auto &d : u.devices) result.push_back(deviceRecord(u, d));
        return result;
    }

    // type 1 takes a watching slot and type 2 gives it back. Slots are kept by device identifier
    // apart from the device records, and releasing one that is not held still succeeds.
    Json deviceWatching(const Fields &f) {
        Ctx ctx = context(f);
        UserRec &u = needUser(ctx);
        const long long type = f.integer("type");
        if (ctx.deviceId.empty()) return failList("device_id is required");
        if (type == 2) {
            u.watchSlots.erase(ctx.deviceId);
            return listEnvelope("Device released", deviceList(u));
        }
        if (type != 1) return failList("type must be 1 or 2");
        // A device that already holds a slot passes even at the limit, so repeating the request
        // does no harm. With a limit of 1 and device A watching, A is accepted again while B is
        // refused.
        if (!u.watchSlots.count(ctx.deviceId) &&
            static_cast<int>(u.watchSlots.size()) >= deviceLimit(u)) {
            // Built by hand because failList would send an empty result, and this refusal includes
            // the user's devices.
            Json j = envelope(400, "Device limit reached: stop watching on another device first");
            j["result"] = deviceList(u);
            return j;
        }
        u.watchSlots.insert(ctx.deviceId);
        return listEnvelope("Device added", deviceList(u));
    }

    Json cipherOtp(const Fields &f) {
        const std::string id = trim(f.text("vdocipher_id"));
        if (id.empty()) return envelope(400, "vdocipher_id is required");
        Json j = envelope(200, "OTP generated");
        Json r;
        r["otp"] = randomToken("otp-");
        // The playback info is the base64 form of a small JSON object holding the video id.
        r["playbackInfo"] = QByteArray::fromStdString("{\"videoId\":\"" + id + "\"}").toBase64().toStdString();
        // drmLicense accepts this password only together with the same playback info and then
        // removes the pair.
        st.drmGrants[r["otp"].get<std::string>()] = r["playbackInfo"].get<std::string>();
        r["message"] = "ok";
        j["result"] = r;
        return j;
    }

    // ---- account ------------------------------------------------------------------------
    std::string expiryText(const UserRec &u) const {
        const SubscriptionRec *s = currentPlan(u);
        return s ? dateOnly(s->expiry) : std::string();
    }

    // The plan as bought: its details come from the catalogue, its dates from the subscription.
    Json planUpcoming(const Plan &p, const SubscriptionRec &s) {
        Json r;
        r["id"] = p.id;
        r["name"] = p.name;
        r["price"] = p.price;
        r["type"] = p.type;
        r["time"] = p.time;
        r["watch_on_laptop_tv"] = p.laptopTv ? "1" : "0";
        r["ads_free_content"] = p.adsFree ? 1 : 0;
        r["no_of_device_sync"] = p.devices;
        r["android_product_package"] = "com.velmora.plan." + std::to_string(p.id);
        r["ios_product_package"] = "com.velmora.plan." + std::to_string(p.id);
        r["web_product_package"] = "price_plan_" + std::to_string(p.id);
        r["status"] = 1;
        r["created_at"] = isoTime(s.created);
        r["updated_at"] = isoTime(s.created);
        return r;
    }

    Json profileRecord(const UserRec &u) {
        Json r;
        r["id"] = u.id;
        r["user_name"] = u.userName;
        r["full_name"] = u.fullName;
        r["email"] = u.email;
        r["mobile_number"] = u.mobile;
        r["storage_type"] = 1;
        r["image_type"] = u.imageType;
        r["image"] = u.image;
        r["type"] = u.type;
        r["parent_control_status"] = u.pcStatus;
        // The PIN itself never leaves the server: callers only learn whether one is set.
        r["parent_control_password"] = u.pinHash.empty() ? "" : "****";
        r["status"] = 1;
        r["created_at"] = isoTime(u.created);
        r["updated_at"] = isoTime(u.updated);
        const SubscriptionRec *s = currentPlan(u);
        const Plan *p = s ? cat.plan(s->planId) : nullptr;
        // is_buy depends on the subscription alone. If the catalogue no longer had the plan, the
        // profile would still count as paid but with an empty package name.
        r["is_buy"] = s ? 1 : 0;
        r["package_name"] = p ? p->name : "";
        r["expiry_date"] = expiryText(u);
        Json upcoming = Json::array();
        // Plans bought ahead, in order of purchase; one whose plan is not in the catalogue is left
        // out.
        for (const auto *us : upcomingPlans(u))
            if (const Plan *up = cat.plan(us->planId)) upcoming.push_back(planUpcoming(*up, *us));
        r["upcoming_package"] = upcoming;
        return r;
    }

    // d is null when the request named no device and for a TV activation. The device type is then
    // a JSON null and the other two device fields are empty texts.
    Json loginRecord(const UserRec &u, const DeviceRec *d) {
        Json r;
        r["id"] = u.id;
        r["user_name"] = u.userName;
        r["full_name"] = u.fullName;
        r["mobile_number"] = u.mobile;
        r["email"] = u.email;
        r["image"] = u.image;
        r["type"] = u.type;
        r["status"] = 1;
        r["expiry_date"] = expiryText(u);
        r["device_type"] = d ? Json(d->type) : Json(nullptr);
        r["device_id"] = d ? d->deviceId : "";
        r["device_token"] = d ? d->token : "";
        r["parent_control_status"] = u.pcStatus;
        r["parent_control_password"] = u.pinHash.empty() ? "" : "****";
        r["created_at"] = isoTime(u.created);
        r["updated_at"] = isoTime(u.updated);
        r["is_buy"] = hasPlan(&u) ? 1 : 0;
        return r;
    }

    Json profile(const Fields &f) {
        Ctx ctx = context(f);
        UserRec *u = user(ctx.userId);
        // Answers here and not through needUser, whose refusal would carry no result list.
        if (!u) return failList(ctx.userId ? "User not found" : "Please sign in first");
        return listEnvelope("Profile", Json::array({profileRecord(*u)}));
    }

    Json deviceSyncList(const Fields &f) {
        Ctx ctx = context(f);
        UserRec *u = user(ctx.userId);
        if (!u) return failList(ctx.userId ? "User not found" : "Please sign in first");
        return listEnvelope("Devices", deviceList(*u));
    }

    Json logoutDevice(const Fields &f) {
        // The request names the device record only; it must match the record it names.
        const int id = static_cast<int>(f.integer("device_sync_id"));
        const std::string deviceId = f.text("device_id");
        // The request is matched against the devices of all users, since no user id is read.
        // Device record ids come from one counter, so at most one user has a match.
        for (auto &[uid, u] : st.users) {
            auto it = std::find_if(u.devices.begin(), u.devices.end(),
                                   [&](const DeviceRec &d) { return d.id == id; });
            if (it == u.devices.end()) continue;
            if (it->deviceId != deviceId) return envelope(400, "Device does not match");
            // The slot must go before the record, because erasing the record ends the use of the
            // iterator. A slot left behind would go on counting against the device limit.
            u.watchSlots.erase(it->deviceId);
            u.devices.erase(it);
            return envelope(200, "Device logged out");
        }
        return envelope(400, "Device not found");
    }

    // Creates an account without checking whether the contact is already in use; login searches
    // first. An empty name becomes "Viewer" and the id. The reference stays good while further
    // users are added.
    UserRec &createUser(const std::string &fullName, const std::string &email,
                        const std::string &mobile, int type) {
        UserRec u;
        u.id = st.nextUserId++;
        u.fullName = fullName.empty() ? "Viewer " + std::to_string(u.id) : fullName;
        std::string handle;
        // The user name is the lower-case letters and digits of the full name plus the id, so
        // "Demo Viewer" with id 1 becomes "demoviewer1". The id keeps equal names apart.
        for (char ch : lower(u.fullName))
            if (std::isalnum(static_cast<unsigned char>(ch))) handle += ch;
        u.userName = (handle.empty() ? "viewer" : handle) + std::to_string(u.id);
        u.email = email;
        u.mobile = mobile;
        u.type = type;
        u.image = urls.image(200, 200, 1000 + u.id, u.fullName.substr(0, 1));
        u.created = u.updated = now();
        return st.users[u.id] = u;
    }

    // Signing in again from a known device refreshes its record, which keeps its id, creation time
    // and kids mode. Without a device_id nothing is recorded and null is returned.
    DeviceRec *registerDevice(UserRec &u, const Fields &f) {
        const std::string deviceId = f.text("device_id");
        if (deviceId.empty()) return nullptr;
        DeviceRec *d = nullptr;
        for (auto &o : u.devices)
            if (o.deviceId == deviceId) d = &o;
        if (!d) {
            DeviceRec n;
            n.id = st.nextDeviceId++;
            n.deviceId = deviceId;
            n.created = now();
            u.devices.push_back(n);
            // Taken after push_back, which may have moved the records.
            d = &u.devices.back();
        }
        d->name = f.text("device_name");
        if (d->name.empty()) d->name = "Desktop";
        d->type = static_cast<int>(f.integer("device_type", 0));
        d->token = f.text("device_token");
        return d;
    }

    // Signs in by mobile number (type 1) or email (type 2) and creates the account at the first
    // use of an unknown one.
    Json login(const Fields &f) {
        const long long type = f.integer("type");
        UserRec *u = nullptr;
        if (type == 1) {
            const std::string mobile = trim(f.text("mobile_number"));
            if (mobile.empty()) return failList("mobile_number is required");
            for (auto &[id, o] : st.users)
                if (o.mobile == mobile) u = &o;
            if (!u) u = &createUser(f.text("full_name", "Mobile User"), "", mobile, 1);
        } else if (type == 2) {
            const std::string email = lower(trim(f.text("email")));
            if (email.empty()) return failList("email is required");
            // Lower case on both sides, because updateProfile stores an email as it was typed.
            for (auto &[id, o] : st.users)
                if (lower(o.email) == email) u = &o;
            if (!u) u = &createUser(f.text("full_name"), email, "", 2);
        } else {
            return failList("type must be 1 or 2");
        }
        DeviceRec *d = registerDevice(*u, f);
        return listEnvelope("Login successful", Json::array({loginRecord(*u, d)}));
    }

    // The code must be one of the catalogue's TV codes, exact in case. The answer describes the
    // signed-in user without a device.
    Json tvLogin(const Fields &f) {
        Ctx ctx = context(f);
        UserRec *u = user(ctx.userId);
        if (!u) return failList("Please sign in first");
        const std::string code = trim(f.text("unique_code"));
        if (std::find(cat.tvCodes.begin(), cat.tvCodes.end(), code) == cat.tvCodes.end())
            return failList("Invalid code");
        return listEnvelope("TV activated", Json::array({loginRecord(*u, nullptr)}));
    }

    Json updateProfile(const Fields &f, const Incoming &in) {
        Ctx ctx = context(f);
        UserRec *u = user(ctx.userId);
        if (!u) return envelope(400, ctx.userId ? "User not found" : "Please sign in first");
        if (f.has("parent_control_password")) {
            const std::string pin = f.text("parent_control_password");
            // Checked on the plain digits, since length and content can no longer be told from the
            // hash.
            if (pin.size() < 4 || pin.size() > 8 ||
                !std::all_of(pin.begin(), pin.end(), [](unsigned char c) { return std::isdigit(c); }))
                return envelope(400, "The PIN must be 4 to 8 digits");
            u->pinHash = hashPin(u->id, pin);
        }
        if (f.has("parent_control_status")) {
            const long long s = f.integer("parent_control_status");
            if (s != 0 && s != 1) return envelope(400, "parent_control_status must be 0 or 1");
            u->pcStatus = static_cast<int>(s);
        }
        // An empty contact value keeps the stored one: the payment-data form sends only what it
        // asked for and leaves the other two empty.
        if (f.has("full_name") && !trim(f.text("full_name")).empty()) u->fullName = trim(f.text("full_name"));
        if (f.has("email") && !trim(f.text("email")).empty()) u->email = trim(f.text("email"));
        if (f.has("mobile_number") && !trim(f.text("mobile_number")).empty())
            u->mobile = trim(f.text("mobile_number"));
        // A picture part counts only if it has a file name; with several, the last one is taken. A
        // part without one leaves file null, and the request is then searched for an avatar id.
        const FormPart *file = nullptr;
        for (const auto &p : in.parts)
            if (p.name == "image" && !p.filename.empty()) file = &p;
        if (file) {
            if (file->data.empty()) return envelope(400, "The picture is empty");
            // The client's file name gives at most the ending, and only a listed one; others
            // become .png. The rest of the name is built here, so the result, such as user1_1.png,
            // fits the pattern uploadedFile demands. A new ending has to fit that pattern too.
            std::string ext = ".png";
            auto dot = file->filename.rfind('.');
            if (dot != std::string::npos) {
                std::string e = lower(file->filename.substr(dot));
                if (e == ".jpg" || e == ".jpeg" || e == ".png" || e == ".webp" || e == ".gif" ||
                    e == ".bmp")
                    ext = e;
            }
            const std::string name = "user" + std::to_string(u->id) + "_" +
                                     std::to_string(++st.uploadCounter) + ext;
            std::filesystem::create_directories(uploadDir);
            std::ofstream out(std::filesystem::path(uploadDir) / name, std::ios::binary);
            out.write(file->data.data(), static_cast<std::streamsize>(file->data.size()));
            u->image = urls.base() + "/media/upload/" + name;
            u->imageType = 1;
        } else if (f.has("image")) {
            const int avatar = static_cast<int>(f.integer("image"));
            auto it = std::find_if(cat.avatars.begin(), cat.avatars.end(),
                                   [&](const NamedEntry &a) { return a.id == avatar; });
            if (it == cat.avatars.end()) return envelope(400, "Avatar not found");
            // The same seed and size as in avatars, so the profile shows the picture the viewer
            // picked from that list.
            u->image = urls.image(200, 200, 1500 + it->id, it->name);
            u->imageType = 2;
        }
        u->updated = now();
        return envelope(200, "Profile updated");
    }

    Json kidsMode(const Fields &f) {
        Ctx ctx = context(f);
        UserRec &u = needUser(ctx);
        const long long mode = f.integer("kids_mode");
        if (mode != 0 && mode != 1) return envelope(400, "kids_mode must be 0 or 1");
        // The mode belongs to the device record and not to the account, so a user's devices can
        // differ.
        for (auto &d : u.devices)
            if (d.deviceId == ctx.deviceId) d.kidsMode = static_cast<int>(mode);
        return envelope(200, mode ? "Kids mode on" : "Kids mode off");
    }

    Json checkPin(const Fields &f) {
        Ctx ctx = context(f);
        UserRec &u = needUser(ctx);
        if (u.pinHash.empty()) return envelope(400, "No PIN is set");
        // Hashes the typed PIN with this user's id and compares the results; the stored PIN cannot
        // be read back.
        if (hashPin(u.id, f.text("password")) != u.pinHash) return envelope(400, "Wrong PIN");
        return envelope(200, "PIN accepted");
    }

    Json avatars(const Fields &) {
        Json result = Json::array();
        for (const auto &a : cat.avatars) {
            Json r;
            r["id"] = a.id;
            r["name"] = a.name;
            r["image"] = urls.image(200, 200, 1500 + a.id, a.name);
            r["created_at"] = seedTime(a.id);
            r["updated_at"] = seedTime(a.id + 1);
            result.push_back(r);
        }
        return listEnvelope("Avatars", result);
    }

    // ---- plans and payments -------------------------------------------------------------
    Json packages(const Fields &f) {
        Ctx ctx = context(f);
        UserRec *u = user(ctx.userId);
        const SubscriptionRec *current = u ? currentPlan(*u) : nullptr;
        Json result = Json::array();
        for (const auto &p : cat.plans) {
            Json r;
            r["id"] = p.id;
            r["name"] = p.name;
            r["price"] = p.price;
            r["time"] = p.time;
            r["type"] = p.type;
            r["type_id"] = "1";
            r["android_product_package"] = "com.velmora.plan." + std::to_string(p.id);
            r["ios_product_package"] = "com.velmora.plan." + std::to_string(p.id);
            r["web_price_id"] = "price_plan_" + std::to_string(p.id);
            Json data = Json::array();
            int row = 1;
            for (const auto &[key, value] : p.benefits) {
                Json d;
                // Plan id times ten plus the row: plan 2 numbers its benefits 21, 22 and so on.
                // This stays unique up to nine benefits per plan.
                d["id"] = p.id * 10 + row++;
                d["package_id"] = p.id;
                d["package_key"] = key;
                d["package_value"] = value;
                d["created_at"] = seedTime(p.id);
                d["updated_at"] = seedTime(p.id);
                data.push_back(d);
            }
            r["data"] = data;
            // A plan counts as bought until it expires, even if it has not started yet, while
            // is_active_plan below marks only the one running now.
            bool bought = false;
            if (u)
                for (const auto &s : u->subscriptions)
                    if (s.planId == p.id && s.expiry > now()) bought = true;
            r["is_buy"] = bought ? 1 : 0;
            r["is_active_plan"] = current && current->planId == p.id ? 1 : 0;
            result.push_back(r);
        }
        return listEnvelope("Packages", result);
    }

    // price is what was sent with the purchase, as text; package_price is the catalogue's present
    // price as a number, or 0 for an unknown plan.
    Json historyRecord(const UserRec &u, const SubscriptionRec &s) {
        const Plan *p = cat.plan(s.planId);
        Json r;
        r["id"] = s.id;
        r["user_id"] = u.id;
        r["unique_id"] = s.uniqueId;
        r["package_id"] = s.planId;
        r["description"] = s.description;
        r["price"] = s.price;
        r["transaction_id"] = s.transactionId;
        r["expiry_date"] = dateTime(s.expiry);
        r["status"] = 1;
        r["date"] = dateOnly(s.created);
        r["created_at"] = isoTime(s.created);
        r["updated_at"] = isoTime(s.created);
        r["is_delete"] = 0;
        r["is_upcoming"] = s.start > now() ? 1 : 0;
        r["package_name"] = p ? p->name : "";
        r["package_price"] = static_cast<double>(p ? p->price : 0);
        return r;
    }

    Json transactions(const Fields &f) {
        Ctx ctx = context(f);
        UserRec *u = user(ctx.userId);
        if (!u) return pagedFail("Please sign in first");
        std::vector<Json> all;
        for (auto it = u->subscriptions.rbegin(); it != u->subscriptions.rend(); ++it)
            all.push_back(historyRecord(*u, *it));
        return paged("Transactions", all, f.integer("page_no", 1));
    }

    // Goes by expiry alone, so a title reported as rented only through listedUntil is not in this
    // list. A title rented twice appears once, at the place of its newest rental.
    Json userRentals(const Fields &f) {
        Ctx ctx = context(f);
        UserRec *u = user(ctx.userId);
        if (!u) return pagedFail("Please sign in first");
        std::vector<int> ids;
        for (auto it = u->rentals.rbegin(); it != u->rentals.rend(); ++it)
            if (it->expiry > now() && !std::count(ids.begin(), ids.end(), it->videoId))
                ids.push_back(it->videoId);
        return paged("Rented content", records(ids, ctx, Rec::Rent), f.integer("page_no", 1));
    }

    // One entry of the payment options. Visibility and live mode are the texts "1" and "0", not
    // numbers.
    Json gateway(int id, const std::string &name, bool visible, const std::string &key1) {
        Json g;
        g["id"] = id;
        g["name"] = name;
        g["visibility"] = visible ? "1" : "0";
        g["is_live"] = "0";
        g["key_1"] = key1;
        g["key_2"] = "";
        g["key_3"] = "";
        g["key_4"] = "";
        g["created_at"] = seedTime(id);
        g["updated_at"] = seedTime(id);
        return g;
    }

    // PayPal, Stripe and cash are the visible choices. For cash, key_1 holds the instructions to
    // show the viewer and not a key.
    Json paymentOptions(const Fields &) {
        Json r;
        r["inapppurchage"] = gateway(1, "inapppurchage", false, "");
        r["paypal"] = gateway(2, "paypal", true, "standin-paypal-client");
        r["razorpay"] = gateway(3, "razorpay", false, "");
        r["flutterwave"] = gateway(4, "flutterwave", false, "");
        r["payumoney"] = gateway(5, "payumoney", false, "");
        r["paytm"] = gateway(6, "paytm", false, "");
        r["stripe"] = gateway(7, "stripe", true, "standin-stripe-publishable");
        r["paystack"] = gateway(8, "paystack", false, "");
        r["instamojo"] = gateway(9, "instamojo", false, "");
        r["cash"] = gateway(10, "cash", true,
                            "Pay the amount at any Velmora partner shop or by bank transfer to "
                            "account 00-1234-5678 (Velmora Demo Ltd), then upload a screenshot "
                            "of the receipt.");
        Json j = envelope(200, "Payment options");
        j["result"] = r;
        return j;
    }

    Json addTransaction(const Fields &f) {
        Ctx ctx = context(f);
        UserRec &u = needUser(ctx);
        const Plan *p = cat.plan(static_cast<int>(f.integer("package_id")));
        if (!p) return envelope(400, "Package not found");
        double amount = 0;
        // The parsed amount serves only as a check; the record keeps the text as sent.
        if (!parseAmount(f.text("price"), amount)) return envelope(400, "price must be an amount");
        long long start = now();
        // A new plan begins when the last one ends, or now if none is running. With 5 days left, a
        // 30-day plan starts in 5 days and ends in 35, so no paid time is lost.
        for (const auto &s : u.subscriptions) start = std::max(start, s.expiry);
        SubscriptionRec s;
        s.id = st.nextSubscriptionId++;
        s.planId = p->id;
        s.start = start;
        s.expiry = start + p->days * kDay;
        s.price = f.text("price");
        s.description = f.text("description");
        s.transactionId = f.text("transaction_id");
        s.uniqueId = f.text("unique_id");
        s.created = now();
        u.subscriptions.push_back(s);
        return envelope(200, "Subscription added");
    }

    Json addRentTransaction(const Fields &f) {
        Ctx ctx = context(f);
        UserRec &u = needUser(ctx);
        const Content *c = needContent(f);
        if (!c || !c->rent) return envelope(400, "This title cannot be rented");
        double amount = 0;
        if (!parseAmount(f.text("price"), amount)) return envelope(400, "price must be an amount");
        RentalRec r;
        r.videoId = c->id;
        r.price = f.text("price");
        r.created = now();
        // The rental runs from now for the title's number of days: 3 days give created + 259200
        // seconds. Unlike plans, a second rental of the title does not wait for the first to end.
        r.expiry = r.created + c->rentDay * kDay;
        r.transactionId = f.text("transaction_id");
        r.coupon = f.text("unique_id");
        u.rentals.push_back(r);
        return envelope(200, "Rent added");
    }

    // Works out a reduced price without recording anything; the coupon is not used up.
    Json applyCoupon(const Fields &f) {
        Ctx ctx = context(f);
        needUser(ctx);
        const long long type = f.integer("apply_coupon_type");
        const std::string code = trim(f.text("unique_id"));
        const Coupon *coupon = nullptr;
        for (const auto &c : cat.coupons)
            if (c.code == code) coupon = &c;
        if (!coupon) return envelope(400, "Invalid coupon code");
        // Each coupon is for one kind of purchase, and type 1 in the request means a plan. The
        // text names the kind the coupon is really for.
        if (coupon->applyType != type)
            return envelope(400, type == 1 ? "This coupon is for rentals" : "This coupon is for plans");
        double total = 0;
        if (type == 1) {
            const Plan *p = cat.plan(static_cast<int>(f.integer("package_id")));
            if (!p) return envelope(400, "Package not found");
            total = p->price;
        } else {
            const Content *c = needContent(f);
            if (!c || !c->rent) return envelope(400, "This title cannot be rented");
            // A usable price in the request goes first, otherwise the catalogue price. The
            // assignment also replaces whatever the failed parse left in total.
            if (!parseAmount(f.text("price"), total)) total = c->price;
        }
        // Multiplying by the remaining percent gives hundredths, which are rounded and scaled
        // back: 9.99 with 15 percent off is 849.15, rounded to 849, or 8.49. discount_amount
        // therefore holds the price left to pay, not the saving.
        const double discounted = std::round(total * (100 - coupon->percentOff)) / 100.0;
        Json j = envelope(200, "Coupon applied");
        Json r;
        r["id"] = coupon->id;
        r["unique_id"] = coupon->code;
        r["total_amount"] = total;
        r["discount_amount"] = discounted;
        j["result"] = r;
        return j;
    }
};

using Op = std::function<Json(Engine &, const Fields &, const Incoming &)>;

// The one list of operation words, shared by knows and api. It is built once on first use, which
// C++ guards against concurrent callers, and only read afterwards, so lookups need no lock. The
// keys must match what clients send letter for letter, odd spellings included.
const std::unordered_map<std::string, Op> &operations() {
    // Fits a member function that needs only the fields to the common signature. update_profile is
    // written out because it also needs the multipart parts of the request.
    auto plain = [](Json (Engine::*m)(const Fields &)) {
        return Op([m](Engine &e, const Fields &f, const Incoming &) { return (e.*m)(f); });
    };
    static const std::unordered_map<std::string, Op> ops = {
        {"get_type", plain(&Engine::getType)},
        {"get_banner", plain(&Engine::getBanner)},
        {"section_list", plain(&Engine::sectionList)},
        {"general_setting", plain(&Engine::generalSetting)},
        {"get_onboarding_screen", plain(&Engine::onboarding)},
        {"get_pages", plain(&Engine::pages)},
        {"get_social_link", plain(&Engine::socialLinks)},
        {"get_language", plain(&Engine::languages)},
        {"get_channel", plain(&Engine::channels)},
        {"get_category", plain(&Engine::categories)},
        {"content_detail", plain(&Engine::contentDetail)},
        {"get_releted_content", plain(&Engine::related)},
        {"search_content", plain(&Engine::search)},
        {"section_detail", plain(&Engine::sectionDetail)},
        {"content_by_channel",
         [](Engine &e, const Fields &f, const Incoming &) { return e.contentBy(f, "channel_id"); }},
        {"content_by_language",
         [](Engine &e, const Fields &f, const Incoming &) { return e.contentBy(f, "language_id"); }},
        {"content_by_category",
         [](Engine &e, const Fields &f, const Incoming &) { return e.contentBy(f, "category_id"); }},
        {"content_by_cast",
         [](Engine &e, const Fields &f, const Incoming &) { return e.contentBy(f, "cast_id"); }},
        {"cast_detail", plain(&Engine::castDetail)},
        {"rent_content_list", plain(&Engine::rentList)},
        {"get_shorts_list", plain(&Engine::shortsList)},
        {"get_shorts_episode", plain(&Engine::shortsEpisodes)},
        {"get_video_by_season_id", plain(&Engine::seasonEpisodes)},
        {"add_video_view", plain(&Engine::videoView)},
        {"get_bookmark_video", plain(&Engine::watchlist)},
        {"get_continue_watching", plain(&Engine::continueWatching)},
        {"add_continue_watching", plain(&Engine::addContinueWatching)},
        {"get_comment", plain(&Engine::getComments)},
        {"get_replay_comment", plain(&Engine::getReplies)},
        {"add_comment", plain(&Engine::addComment)},
        {"edit_comment", plain(&Engine::editComment)},
        {"delete_comment", plain(&Engine::deleteComment)},
        {"add_remove_like", plain(&Engine::toggleLike)},
        {"add_remove_bookmark", plain(&Engine::toggleBookmark)},
        {"add_remove_device_watching", plain(&Engine::deviceWatching)},
        {"get_vdocipher_otp", plain(&Engine::cipherOtp)},
        {"get_profile", plain(&Engine::profile)},
        {"get_device_sync_list", plain(&Engine::deviceSyncList)},
        {"logout_device_sync", plain(&Engine::logoutDevice)},
        {"tv_login", plain(&Engine::tvLogin)},
        {"login", plain(&Engine::login)},
        {"update_profile",
         [](Engine &e, const Fields &f, const Incoming &in) { return e.updateProfile(f, in); }},
        {"add_remove_kids_mode", plain(&Engine::kidsMode)},
        {"parent_control_check_password", plain(&Engine::checkPin)},
        {"get_avatar", plain(&Engine::avatars)},
        {"get_package", plain(&Engine::packages)},
        {"get_transaction_list", plain(&Engine::transactions)},
        {"user_rent_content_list", plain(&Engine::userRentals)},
        {"get_payment_option", plain(&Engine::paymentOptions)},
        {"add_transaction", plain(&Engine::addTransaction)},
        {"add_rent_transaction", plain(&Engine::addRentTransaction)},
        {"apply_coupon", plain(&Engine::applyCoupon)},
    };
    return ops;
}

// Seeds the per-user state: two viewers of our own and a few community members whose
// comments fill the threads.
void seedState(Backend::State &st, const Catalog &cat, const Urls &urls) {
    // Starts from a blank State with its counters at 1, so each seeding gives out the same ids:
    // the demo viewer is user 1 and the free viewer user 2.
    st = Backend::State{};
    st.settings = cat.settings;
    // The upload directory is empty because seeding only creates users and comments and stores no
    // pictures.
    Engine e(cat, urls, st, std::string());
    // The dates below hang on this one moment, so the seeded plans and rentals keep their distance
    // from the present whenever seeding runs.
    const long long t = now();

    UserRec &demo = e.createUser("Demo Viewer", "demo@velmora.example", "+15550100", 1);
    demo.created = t - 90 * kDay;
    // The plan id must be in the catalogue, since the plan is used without a null test. The
    // creation time is set to the start of the period.
    auto subscribe = [&](UserRec &u, int planId, long long start, const char *txn) {
        const Plan *p = cat.plan(planId);
        SubscriptionRec s;
        s.id = st.nextSubscriptionId++;
        s.planId = planId;
        s.start = start;
        s.expiry = start + p->days * kDay;
        s.price = std::to_string(p->price);
        s.description = p->name;
        s.transactionId = txn;
        s.created = start;
        u.subscriptions.push_back(s);
    };
    subscribe(demo, 2, t - 10 * kDay, "1317216161312345");
    // Begins exactly where the first plan ends, as addTransaction would arrange it, so the profile
    // has an upcoming plan once the first is running.
    subscribe(demo, 3, demo.subscriptions.back().expiry, "1317416161354321");
    demo.bookmarks = {105, 3, 23, 14};
    // By position: title, video type, sub type, episode, stop time in milliseconds, time of the
    // update. The first entry is title 1 stopped at 31 minutes, an hour ago. The newest must come
    // first, because readers of the list do not sort it.
    demo.watching = {
        {1, 1, 0, 0, 31 * 60 * 1000, t - 3600},
        {101, 2, 0, 1002, 11 * 60 * 1000, t - 7200},
        {14, 1, 0, 0, 64 * 60 * 1000, t - 86400},
        {24, 1, 0, 0, 5 * 60 * 1000, t - 2 * 86400},
    };
    demo.likes = {1, 201, 105};
    DeviceRec tv;
    tv.id = st.nextDeviceId++;
    tv.name = "Living room TV";
    tv.type = 4;
    tv.deviceId = "tv-demo-living-room";
    tv.token = "push-token-living-room";
    tv.created = t - 30 * kDay;
    demo.devices.push_back(tv);
    RentalRec rent;
    rent.videoId = 9;
    rent.price = "74";
    rent.created = t - kDay;
    rent.expiry = t + 3 * kDay;
    rent.transactionId = "1317116161377777";
    demo.rentals.push_back(rent);
    // A rental that ended yesterday and is still reported as rented, and one without an end date.
    RentalRec ended;
    ended.videoId = 15;
    ended.price = "124";
    ended.created = t - 4 * kDay;
    ended.expiry = t - kDay;
    ended.listedUntil = t + 30 * kDay;
    ended.transactionId = "1317116161377778";
    demo.rentals.push_back(ended);
    RentalRec open;
    open.videoId = 21;
    open.price = "74";
    open.created = t - kDay;
    // expiry stays 0 here, so this date is all that keeps the title reported as rented.
    open.listedUntil = t + 365 * kDay;
    open.dateless = true;
    open.transactionId = "1317116161377779";
    demo.rentals.push_back(open);
    // Half of one episode of the long season (show 109), outside the continue-watching list.
    if (const Content *longShow = cat.content(109); longShow && !longShow->seasons.empty()) {
        // The fifth episode of the first season. at() throws if the season is shorter, so a change
        // to that show in the catalogue would be noticed at seeding.
        const int episodeId = longShow->seasons.front().episodeIds.at(4);
        demo.episodeStops[episodeId] = cat.episode(episodeId)->durationMs / 2;
    }

    UserRec &free = e.createUser("Free Viewer", "free@velmora.example", "+15550101", 2);
    free.created = t - 20 * kDay;

    const char *community[] = {"Nora Quinn", "Kenji Mori", "Lola Duarte", "Sam Okoye"};
    std::vector<int> people;
    for (const char *name : community) {
        // Forms the mail name from the person's name: "First Last" becomes "first.last".
        std::string mail = lower(std::string(name));
        std::replace(mail.begin(), mail.end(), ' ', '.');
        people.push_back(e.createUser(name, mail + "@velmora.example", "", 2).id);
    }
    // One member has no picture: the client then asks the avatar-image service for one.
    st.users[people.back()].image.clear();
    const char *lines[] = {"Loved every minute of this.", "The ending caught me off guard!",
                           "Soundtrack is incredible.", "Watching this again tonight.",
                           "Not my favourite, but the cast is great.",
                           "Who else spotted the lighthouse cameo?"};
    const char *replies[] = {"Totally agree!", "Same here.", "No spoilers please :)"};
    // Runs on across all titles, not per title, so that authors, lines and like counts vary from
    // one thread to the next.
    int n = 0;
    for (int videoId : {1, 2, 101, 105, 201, 202, 203}) {
        const Content *c = cat.content(videoId);
        for (int k = 0; k < 3; ++k, ++n) {
            CommentRec &top = e.newComment(people[n % people.size()], videoId, c->videoType, 0, 0,
                                           lines[n % std::size(lines)]);
            top.created = top.updated = t - (n + 2) * 3600;
            // Gives between 0 and 6 likes, so comments with and without likes both occur.
            top.seededLikes = n % 7;
            if (k == 0) {
                // The id is copied because adding the replies can move the comments and leave top
                // dangling. top must not be used after this point.
                const int topId = top.id;
                for (int r = 0; r < 2; ++r) {
                    // The offset of one or two places among four people means the author of the
                    // comment does not answer it.
                    CommentRec &reply = e.newComment(people[(n + r + 1) % people.size()], videoId,
                                                     c->videoType, 0, topId,
                                                     replies[(n + r) % std::size(replies)]);
                    // The first reply comes an hour after its comment and the second a minute
                    // later: for n = 0 the comment is 7200 seconds old and the replies 3600 and
                    // 3540.
                    reply.created = reply.updated = t - (n + 1) * 3600 + r * 60;
                }
            }
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------

Backend::Backend() : catalog_(seedCatalog()), state_(std::make_unique<State>()) {
    // Needs no lock, as nothing else can reach the object while it is being built.
    seedState(*state_, catalog_, urls_);
}
// Defined here, where State is a complete type, because destroying state_ requires that.
Backend::~Backend() = default;

// Also resets the State: accounts, comments and purchases made so far are gone. Set the base
// before arranging any data.
void Backend::setBase(const std::string &base) {
    std::lock_guard lock(mutex_);
    urls_ = Urls(base);
    // Seeded pictures carry the address of the running server.
    seedState(*state_, catalog_, urls_);
}

// Takes effect with the next request, since each Engine copies the path when it is built. Seeding
// leaves it alone.
void Backend::setUploadDir(const std::string &dir) {
    std::lock_guard lock(mutex_);
    uploadDir_ = dir;
}

bool Backend::knows(const std::string &word) const { return operations().count(word) > 0; }

// Runs one operation from start to end under the lock, so operations never see each other's
// half-made changes. An unknown word is the one case here answered with an HTTP error status.
Outgoing Backend::api(const std::string &word, const Incoming &in) {
    auto it = operations().find(word);
    if (it == operations().end()) return reply(envelope(404, "Unknown operation: " + word), 404);
    std::lock_guard lock(mutex_);
    // Built after the lock is taken, because it copies uploadDir_, which setUploadDir may be
    // changing.
    Engine engine(catalog_, urls_, *state_, uploadDir_);
    Fields fields(in);
    try {
        return reply(it->second(engine, fields, in));
    } catch (const std::invalid_argument &e) {
        // A semantic refusal (nobody signed in, unknown user): the envelope says so.
        return reply(envelope(400, e.what()));
    }
}

// Accepts the same three path forms that detailComments handles: a title's comments, one comment,
// and the like of one comment. Keep the patterns in step. A negative id is let through and simply
// finds nothing.
bool Backend::isDetailCommentPath(const std::string &rest) const {
    static const std::regex re(R"(^(videos/-?\d+/comments|comments/-?\d+(/like)?)$)");
    return std::regex_match(rest, re);
}

// Serves the comments of the detail pages, which share the list used by the Engine operations.
// Here refusals carry the same number as HTTP status and in the envelope, unlike in api.
Outgoing Backend::detailComments(const std::string &rest, const Incoming &in) {
    static const std::regex list(R"(^videos/(-?\d+)/comments$)");
    static const std::regex one(R"(^comments/(-?\d+)$)");
    static const std::regex like(R"(^comments/(-?\d+)/like$)");
    std::smatch m;
    std::lock_guard lock(mutex_);
    Engine e(catalog_, urls_, *state_, uploadDir_);
    Fields f(in);

    // Gives 0 for text that is no integer and for an unknown user, so callers treat both as signed
    // out.
    auto viewerId = [&](const std::string &text) {
        long long id = 0;
        return parseInteger(text, id) && e.user(static_cast<int>(id)) ? static_cast<int>(id) : 0;
    };
    // A std::function because the lambda calls itself for the replies. That goes one level deep:
    // only a top-level comment collects replies, and a reply's own list stays empty.
    std::function<Json(const CommentRec &, int)> toJson = [&](const CommentRec &c, int viewer) {
        Json r;
        r["id"] = c.id;
        r["text"] = c.text;
        r["created_at"] = isoTime(c.created);
        r["user_name"] = e.authorName(c);
        r["user_image"] = e.authorImage(c);
        r["likes"] = c.seededLikes + static_cast<int>(c.likedBy.size());
        // The test of viewer comes first, so a signed-out reader gets false.
        r["is_liked"] = viewer && c.likedBy.count(viewer) > 0;
        Json replies = Json::array();
        if (c.parentId == 0)
            for (const auto &o : state_->comments)
                if (o.parentId == c.id) replies.push_back(toJson(o, viewer));
        r["replies"] = replies;
        r["is_my_comment"] = viewer && c.userId == viewer;
        return r;
    };

    if (std::regex_match(rest, m, list)) {
        const int videoId = std::stoi(m[1]);
        if (in.method == "GET") {
            auto q = in.query.find("user_id");
            // Reading works signed out; the viewer only decides is_liked and is_my_comment. The id
            // comes from the query here, while posting takes it from the body.
            const int viewer = q == in.query.end() ? 0 : viewerId(q->second);
            Json data = Json::array();
            for (auto it = state_->comments.rbegin(); it != state_->comments.rend(); ++it)
                if (it->videoId == videoId && it->parentId == 0) data.push_back(toJson(*it, viewer));
            Json j = envelope(200, "Comments");
            j["data"] = data;
            // The list names its charset; the other comment replies do not, as some hosts do.
            Outgoing o = reply(j);
            o.contentType = "application/json; charset=utf-8";
            return o;
        }
        if (in.method != "POST") return reply(envelope(405, "Method not allowed"), 405);
        const int viewer = viewerId(f.text("user_id"));
        if (!viewer) return reply(envelope(401, "Please sign in to comment"), 401);
        const std::string text = trim(f.text("text"));
        if (text.empty()) return reply(envelope(422, "The text field is required"), 422);
        const Content *c = catalog_.content(videoId);
        if (!c) return reply(envelope(404, "Content not found"), 404);
        int parent = 0;
        if (f.has("parent_id")) {
            parent = e.threadRoot(static_cast<int>(f.integer("parent_id")));
            if (!parent) return reply(envelope(404, "Comment not found"), 404);
        }
        // The video types are taken from the catalogue and not from the request, as addComment
        // does.
        CommentRec &added = e.newComment(viewer, videoId, c->videoType, c->subVideoType, parent, text);
        // Set on the stored comment before it is turned into the answer. An empty name falls back
        // to the account's name in authorName.
        added.authorName = trim(f.text("name"));
        return reply(toJson(added, viewer), 201);
    }
    if (std::regex_match(rest, m, like)) {
        if (in.method != "POST") return reply(envelope(405, "Method not allowed"), 405);
        const int viewer = viewerId(f.text("user_id"));
        if (!viewer) return reply(envelope(401, "Please sign in to like"), 401);
        CommentRec *c = e.comment(std::stoi(m[1]));
        if (!c) return reply(envelope(404, "Comment not found"), 404);
        // Each call flips the viewer's like, and the answer gives the new state with the new
        // total.
        bool liked = !c->likedBy.count(viewer);
        if (liked)
            c->likedBy.insert(viewer);
        else
            c->likedBy.erase(viewer);
        Json j;
        j["liked"] = liked;
        j["likes"] = c->seededLikes + static_cast<int>(c->likedBy.size());
        return reply(j);
    }
    if (std::regex_match(rest, m, one)) {
        if (in.method != "DELETE") return reply(envelope(405, "Method not allowed"), 405);
        CommentRec *c = e.comment(std::stoi(m[1]));
        if (!c) return reply(envelope(404, "Comment not found"), 404);
        // The request names no user, only the author's name: it must be the comment's author.
        const std::string name = trim(f.text("name"));
        if (name.empty() || name != e.authorName(*c))
            return reply(envelope(403, "You can only delete your own comment"), 403);
        e.eraseComment(c->id);
        return reply(envelope(200, "Comment deleted"));
    }
    // Reached only when the path has none of the three forms.
    return reply(envelope(404, "Not found"), 404);
}

Outgoing Backend::trackEvent(const Incoming &in) {
    Fields f(in);
    const std::string event = trim(f.text("event"));
    // Checked before the lock is taken, so a refused request does not wait for others.
    if (event.empty()) return reply(envelope(422, "The event field is required"), 422);
    std::lock_guard lock(mutex_);
    Json e;
    e["event"] = event;
    // Missing fields are stored as empty text. The ids stay text too, whichever way the client
    // sent them.
    e["platform"] = f.text("platform");
    e["user_id"] = f.text("user_id");
    e["device_id"] = f.text("device_id");
    e["at"] = isoTime(now());
    state_->events.push_back(e);
    return reply(envelope(200, "Event tracked"));
}

// Records an open checkout and answers with the address of its page. The amount is checked as a
// number but kept as it was written, so the page shows it unchanged.
Outgoing Backend::createCheckout(const std::string &gateway, const Incoming &in) {
    Fields f(in);
    double amount = 0;
    if (!parseAmount(f.text("amount"), amount))
        return reply(envelope(422, "The amount must be a number"), 422);
    std::lock_guard lock(mutex_);
    const std::string token = randomToken("cs_");
    Json c;
    c["gateway"] = gateway;
    c["amount"] = f.text("amount");
    c["currency"] = f.text("currency");
    c["title"] = f.text("title");
    c["state"] = "open";
    state_->checkouts[token] = c;
    Json j = envelope(200, "Checkout created");
    j["url"] = urls_.base() + "/checkout/" + gateway + "/" + token;
    return reply(j);
}

// Two jobs in one: with a payment outcome it settles the checkout and reports the result,
// otherwise it shows the page with the pay and cancel links.
Outgoing Backend::checkoutPage(const std::string &gateway, const std::string &token,
                               const std::string &outcome) {
    std::lock_guard lock(mutex_);
    Outgoing o;
    o.contentType = "text/html; charset=utf-8";
    auto it = state_->checkouts.find(token);
    // An empty gateway skips the comparison, because the links on the page carry only the token.
    if (it == state_->checkouts.end() || (!gateway.empty() && (*it).second["gateway"] != gateway)) {
        o.status = 404;
        o.body = "<html><body><h1>Checkout not found</h1></body></html>";
        return o;
    }
    Json &c = it->second;
    if (outcome == "payment-success" || outcome == "payment-cancel") {
        // Only an open checkout changes, so the first outcome stands: opening the cancel link
        // after paying leaves it paid and the page says so.
        if (c["state"] == "open") c["state"] = outcome == "payment-success" ? "paid" : "cancelled";
        o.body = std::string("<html><body><h1>") +
                 (c["state"] == "paid" ? "Payment received" : "Payment cancelled") +
                 "</h1></body></html>";
        return o;
    }
    // Title, amount and currency come from a request, so characters that HTML would read as markup
    // are replaced: a<b becomes a&lt;b. Going character by character keeps the new ampersands from
    // being replaced again.
    auto escape = [](const std::string &text) {
        std::string out;
        for (char ch : text) {
            switch (ch) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            default: out += ch;
            }
        }
        return out;
    };
    // Like a real gateway, the page sends the viewer back to the backend's own origin.
    const std::string back = "?checkout=" + token;
    o.body = "<!doctype html><html><head><meta charset=\"utf-8\"><title>Checkout</title></head>"
             "<body style=\"font-family:sans-serif\"><h1>" + escape(gateway) + " checkout</h1><p>" +
             escape(c["title"].get<std::string>()) + "</p><p>" +
             escape(c["amount"].get<std::string>()) + " " +
             escape(c["currency"].get<std::string>()) + "</p><p><a id=\"pay\" href=\"/payment-success" + back +
             "\">Pay now</a> | <a id=\"cancel\" href=\"/payment-cancel" + back +
             "\">Cancel</a></p></body></html>";
    return o;
}

// Records a receipt for a cash payment. Only the picture's name and size are kept, not its
// content, and no plan or rental is granted here.
Outgoing Backend::uploadCashPayment(const Incoming &in) {
    Fields f(in);
    const FormPart *image = nullptr;
    for (const auto &p : in.parts)
        if (p.name == "image" && !p.filename.empty()) image = &p;
    if (!image || image->data.empty()) return reply(envelope(422, "The receipt image is required"), 422);
    long long userId = 0;
    // The id must be a positive integer, but it is not looked up among the users.
    if (!parseInteger(f.text("user_id"), userId) || userId <= 0)
        return reply(envelope(422, "user_id is required"), 422);
    std::lock_guard lock(mutex_);
    Json r;
    r["user_id"] = f.text("user_id");
    r["package_id"] = f.text("package_id");
    r["type"] = f.text("type");
    r["amount"] = f.text("amount");
    r["currency"] = f.text("currency");
    r["currency_symbol"] = f.text("currency_symbol");
    r["file_name"] = image->filename;
    r["file_size"] = image->data.size();
    state_->receipts.push_back(r);
    return reply(envelope(200, "Receipt received; we will confirm your payment soon"));
}

// Collects the errors of all fields before answering, so the form can mark them in one go. Lengths
// are counted in bytes after trimming.
Outgoing Backend::contact(const Incoming &in) {
    Fields f(in);
    Json errors = Json::object();
    const std::string name = trim(f.text("name"));
    const std::string email = trim(f.text("email"));
    const std::string subject = trim(f.text("subject"));
    const std::string message = trim(f.text("message"));
    static const std::regex mail(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)");
    if (name.size() < 2) errors["name"] = Json::array({"The name must be at least 2 characters."});
    if (!std::regex_match(email, mail))
        errors["email"] = Json::array({"The email must be a valid email address."});
    if (subject.size() < 3)
        errors["subject"] = Json::array({"The subject must be at least 3 characters."});
    if (message.size() < 10)
        errors["message"] = Json::array({"The message must be at least 10 characters."});
    if (!errors.empty()) {
        Json j;
        j["message"] = "The given data was invalid.";
        j["errors"] = errors;
        return reply(j, 422);
    }
    std::lock_guard lock(mutex_);
    Json c;
    c["name"] = name;
    c["email"] = email;
    c["subject"] = subject;
    c["message"] = message;
    c["user_id"] = f.text("user_id");
    state_->contacts.push_back(c);
    // The HTTP status is 201 for a new entry, while the envelope keeps 200.
    return reply(envelope(200, "Your message has been sent"), 201);
}

// Plays the token form of an OAuth sign-in without asking the viewer anything: it picks an
// account, records a token for it and redirects back with the token in the address.
Outgoing Backend::oauthAuthorize(const Incoming &in) {
    auto q = [&](const char *k) {
        auto it = in.query.find(k);
        return it == in.query.end() ? std::string() : it->second;
    };
    Outgoing o;
    o.contentType = "text/html; charset=utf-8";
    const std::string redirect = q("redirect_uri");
    // Only an http address on the local machine is accepted, with optional port and path. A # is
    // ruled out because the token is appended as the fragment.
    static const std::regex loopback(R"(^http://(127\.0\.0\.1|localhost)(:\d+)?(/[^#]*)?$)");
    if (q("response_type") != "token" || q("client_id").empty() ||
        !std::regex_match(redirect, loopback)) {
        o.status = 400;
        o.body = "<html><body><h1>Invalid authorization request</h1></body></html>";
        return o;
    }
    std::lock_guard lock(mutex_);
    std::string email = lower(q("login_hint"));
    std::string name;
    for (const auto &[id, u] : state_->users)
        if (!email.empty() && lower(u.email) == email) name = u.fullName;
    // No hint, or one that fits no account, signs in the seeded free viewer, so the flow completes
    // either way.
    if (name.empty()) {
        email = "free@velmora.example";
        name = "Free Viewer";
    }
    const std::string token = randomToken("ya29.standin-");
    state_->oauthTokens[token] = {email, name};
    std::string location = redirect + "#access_token=" + token +
                           "&token_type=Bearer&expires_in=3599&scope=email%20profile%20openid";
    // Returned as received, so the caller can match this answer to its request.
    if (!q("state").empty()) location += "&state=" + q("state");
    o.status = 302;
    o.headers.push_back({"Location", location});
    o.body = "<html><body>Signed in.</body></html>";
    return o;
}

Outgoing Backend::oauthUserInfo(const Incoming &in) {
    const std::string auth = in.header("authorization");
    std::lock_guard lock(mutex_);
    // rfind with position 0 tests whether the text starts with "Bearer ", and 7 is the length of
    // that prefix. A missing header fails the test and ends in the 401 below.
    auto it = auth.rfind("Bearer ", 0) == 0 ? state_->oauthTokens.find(auth.substr(7))
                                            : state_->oauthTokens.end();
    if (it == state_->oauthTokens.end()) {
        Json e;
        e["error"] = {{"code", 401}, {"message", "Invalid Credentials"}, {"status", "UNAUTHENTICATED"}};
        return reply(e, 401);
    }
    Json j;
    // The id comes from the email's hash, so it is the same for each sign-in during a run.
    // std::hash promises nothing between runs, so it should not be stored for longer.
    j["id"] = "1090000" + std::to_string(std::hash<std::string>{}(it->second.first) % 100000);
    j["email"] = it->second.first;
    j["verified_email"] = true;
    j["name"] = it->second.second;
    // Everything up to the first space; a name without one is used whole.
    j["given_name"] = it->second.second.substr(0, it->second.second.find(' '));
    j["picture"] = urls_.image(200, 200, 1999, it->second.second.substr(0, 1));
    return reply(j);
}

namespace {
// The word appears twice, at the top and in the inner errors list, and must be the same in both.
Outgoing identityError(const std::string &word) {
    Json e;
    e["error"] = {{"code", 400}, {"message", word}, {"errors", Json::array({{{"message", word}, {"domain", "global"}, {"reason", "invalid"}}})}};
    return reply(e, 400);
}

// A body that is no JSON object, a missing key and a value that is no text all read as empty. The
// key is tested first because reading a missing one from a const object is not allowed.
std::string bodyText(const Incoming &in, const char *key) {
    if (!in.json.is_object() || !in.json.contains(key) || !in.json[key].is_string()) return {};
    return in.json[key].get<std::string>();
}
}  // namespace

Outgoing Backend::identitySendCode(const Incoming &in) {
    const std::string phone = bodyText(in, "phoneNumber");
    if (phone.empty()) return identityError("MISSING_PHONE_NUMBER");
    // A plus, a digit other than 0 and 6 to 14 more digits, which makes 7 to 15 digits in all.
    static const std::regex e164(R"(^\+[1-9][0-9]{6,14}$)");
    if (!std::regex_match(phone, e164)) return identityError("INVALID_PHONE_NUMBER : Invalid format.");
    std::lock_guard lock(mutex_);
    const std::string session = randomToken("AD8T5Is");
    // Ties the session to the number for identityPhoneSignIn. No message goes out; the code
    // expected there is a fixed one.
    state_->phoneSessions[session] = phone;
    return reply(Json{{"sessionInfo", session}});
}

Outgoing Backend::identityPhoneSignIn(const Incoming &in) {
    const std::string session = bodyText(in, "sessionInfo");
    const std::string code = bodyText(in, "code");
    if (session.empty()) return identityError("MISSING_SESSION_INFO");
    if (code.empty()) return identityError("MISSING_CODE");
    std::lock_guard lock(mutex_);
    auto it = state_->phoneSessions.find(session);
    if (it == state_->phoneSessions.end()) return identityError("INVALID_SESSION_INFO");
    // A wrong code leaves the session in place, so the viewer can try again with it. After a
    // success it is erased and a second use is refused.
    if (code != Server::kDemoPhoneCode) return identityError("INVALID_CODE");
    // Copied, because the entry it comes from is erased on the next line.
    const std::string phone = it->second;
    state_->phoneSessions.erase(it);
    Json j;
    j["idToken"] = randomToken("eyJ.standin-");
    j["refreshToken"] = randomToken("AMf-standin-");
    j["expiresIn"] = "3600";
    j["localId"] = "uid" + std::to_string(std::hash<std::string>{}(phone) % 1000000);
    j["isNewUser"] = false;
    j["phoneNumber"] = phone;
    return reply(j);
}

// Two answer forms for two lookup services: 'c' names the field country, others country_code. Both
// give the country set by setCountry.
Outgoing Backend::geolocation(char service) {
    std::lock_guard lock(mutex_);
    Json j;
    if (service == 'c') {
        j["status"] = "success";
        j["country"] = state_->country;
    } else {
        j["ip"] = "127.0.0.1";
        j["country_code"] = state_->country;
    }
    return reply(j);
}

// Fixed rates, as units of each currency for one US dollar: 10 USD are 7.90 GBP.
Outgoing Backend::exchangeRates() {
    Json j;
    j["result"] = "success";
    j["base_code"] = "USD";
    j["rates"] = {{"USD", 1},      {"NGN", 1520.75}, {"GHS", 15.2}, {"KES", 129.4},
                  {"ZAR", 18.35},  {"GBP", 0.79},    {"EUR", 0.92}};
    return reply(j);
}

Outgoing Backend::pushToken(const Incoming &in, const std::string &tokenUri) { return push_.mint(in, tokenUri); }

Outgoing Backend::pushSend(const std::string &project, const Incoming &in) {
    const std::string auth = in.header("authorization");
    // 0 stands for no accepted token, whether the header is missing, has another scheme or carries
    // an unknown token.
    const int token = auth.rfind("Bearer ", 0) == 0 ? push_.accepted(auth.substr(7)) : 0;
    if (token == 0) {
        Json e;
        e["error"] = {{"code", 401}, {"message", "Request is missing a valid bearer token"},
                      {"status", "UNAUTHENTICATED"}};
        return reply(e, 401);
    }
    if (!in.json.is_object() || !in.json.contains("message") || !in.json["message"].is_object()) {
        Json e;
        e["error"] = {{"code", 400}, {"message", "The message is missing"}, {"status", "INVALID_ARGUMENT"}};
        return reply(e, 400);
    }
    std::lock_guard lock(mutex_);
    Json p;
    p["project"] = project;
    p["token"] = token;
    p["message"] = in.json["message"];
    state_->pushes.push_back(p);
    Json j;
    // Numbered by the length of the list, which already includes this message, so the first after
    // a reset is 1.
    j["name"] = "projects/" + project + "/messages/" + std::to_string(state_->pushes.size());
    return reply(j);
}

// Trades a password from cipherOtp for the clip's path. The playback info must be the one issued
// with it.
Outgoing Backend::drmLicense(const Incoming &in) {
    const std::string otp = in.json.is_object() ? in.json.value("otp", std::string()) : std::string();
    const std::string info = in.json.is_object() ? in.json.value("playbackInfo", std::string()) : std::string();
    std::lock_guard lock(mutex_);
    auto it = state_->drmGrants.find(otp);
    if (otp.empty() || it == state_->drmGrants.end() || it->second != info)
        return reply(envelope(403, "This grant is unknown or already used"), 403);
    // Erased on success, so each grant works once; a request with the wrong playback info leaves
    // it usable.
    state_->drmGrants.erase(it);
    Json j = envelope(200, "Licensed");
    j["src"] = hosted::kClipPath;
    return reply(j, 200);
}

Outgoing Backend::uploadedFile(const std::string &name) const {
    // Letters, digits, underscores and a single dot, with no slash, so the name can only mean a
    // file directly in the upload directory.
    static const std::regex safe(R"(^[A-Za-z0-9_]+\.[a-z]{3,4}$)");
    Outgoing o;
    std::string dir;
    {
        // Held just long enough to copy the path; the file is read without the lock, so a large
        // picture does not hold up other requests.
        std::lock_guard lock(mutex_);
        dir = uploadDir_;
    }
    if (!std::regex_match(name, safe) || dir.empty()) return reply(envelope(404, "Not found"), 404);
    std::ifstream file(std::filesystem::path(dir) / name, std::ios::binary);
    if (!file) return reply(envelope(404, "Not found"), 404);
    o.body.assign(std::istreambuf_iterator<char>(file), {});
    const std::string ext = name.substr(name.rfind('.') + 1);
    // The ending serves as the image type, except that jpg has to be written out as jpeg.
    o.contentType = ext == "jpg" || ext == "jpeg" ? "image/jpeg" : "image/" + ext;
    return o;
}

// Empty text means there is no such page. The page body goes in unescaped because it is HTML
// already.
std::string Backend::infoPageHtml(const std::string &pageName) const {
    for (const auto &p : catalog_.pages)
        if (p.pageName == pageName)
            return "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + p.title +
                   "</title></head><body style=\"font-family:sans-serif\">" + p.html +
                   "</body></html>";
    return {};
}

// Returns to the freshly seeded data. The base address and upload directory stay as set, and
// picture files already written are not deleted.
void Backend::reset() {
    push_.reset();
    std::lock_guard lock(mutex_);
    seedState(*state_, catalog_, urls_);
}

// Adds a record each time, even for a device identifier already present, unlike registerDevice.
// The returned number is the one logout_device_sync expects.
int Backend::addDevice(int userId, const DeviceSeed &seed) {
    std::lock_guard lock(mutex_);
    auto user = state_->users.find(userId);
    if (user == state_->users.end()) throw std::invalid_argument("no stand-in user " + std::to_string(userId));
    DeviceRec d;
    d.id = state_->nextDeviceId++;
    d.name = seed.name;
    d.type = seed.type;
    d.deviceId = seed.deviceId;
    d.token = seed.token;
    d.created = now();
    user->second.devices.push_back(d);
    return d.id;
}

// Replaces the whole list. The first id counts as the newest, and ids missing from the catalogue
// are skipped when the list is read.
void Backend::setBookmarks(int userId, const std::vector<int> &videoIds) {
    std::lock_guard lock(mutex_);
    auto user = state_->users.find(userId);
    if (user == state_->users.end()) throw std::invalid_argument("no stand-in user " + std::to_string(userId));
    user->second.bookmarks = videoIds;
}

void Backend::setParentalControl(int userId, const std::string &pin, int status) {
    std::lock_guard lock(mutex_);
    auto user = state_->users.find(userId);
    if (user == state_->users.end()) throw std::invalid_argument("no stand-in user " + std::to_string(userId));
    // An empty PIN removes the stored one; hashing the empty text instead would make it look as if
    // a PIN were set.
    user->second.pinHash = pin.empty() ? std::string() : hashPin(userId, pin);
    user->second.pcStatus = status;
}

// A premium user gets plan 1 with a start one day back, so it is already running when the call
// returns. The returned id is what the other setters take.
int Backend::addUser(const UserSeed &seed) {
    std::lock_guard lock(mutex_);
    Engine e(catalog_, urls_, *state_, uploadDir_);
    UserRec &u = e.createUser(seed.fullName, seed.email, seed.mobile, seed.type);
    if (seed.premium) {
        const Plan *p = catalog_.plan(1);
        SubscriptionRec s;
        s.id = state_->nextSubscriptionId++;
        s.planId = p->id;
        s.start = now() - kDay;
        s.expiry = s.start + p->days * kDay;
        s.price = std::to_string(p->price);
        s.description = p->name;
        s.created = s.start;
        u.subscriptions.push_back(s);
    }
    return u.id;
}

// Overwrites in place to keep the order, from which generalSetting numbers the entries; a new key
// goes to the end.
void Backend::setSetting(const std::string &key, const std::string &value) {
    std::lock_guard lock(mutex_);
    for (auto &[k, v] : state_->settings)
        if (k == key) {
            v = value;
            return;
        }
    state_->settings.emplace_back(key, value);
}

// 0 gives the decision back to the viewer's plan.
void Backend::setDeviceLimit(int limit) {
    std::lock_guard lock(mutex_);
    state_->deviceLimit = limit;
}

void Backend::setCountry(const std::string &code) {
    std::lock_guard lock(mutex_);
    state_->country = code;
}

// A picture of the State as JSON text, taken under one lock so its parts belong together. Sign-in
// tokens, phone sessions and playback grants are not included, and of a PIN only whether one is
// set.
std::string Backend::stateJson() const {
    std::lock_guard lock(mutex_);
    Json users = Json::array();
    for (const auto &[id, u] : state_->users) {
        Json j;
        j["id"] = u.id;
        j["full_name"] = u.fullName;
        j["email"] = u.email;
        j["mobile_number"] = u.mobile;
        j["image"] = u.image;
        j["image_type"] = u.imageType;
        j["type"] = u.type;
        j["parent_control_status"] = u.pcStatus;
        j["has_pin"] = !u.pinHash.empty();
        j["bookmarks"] = u.bookmarks;
        Json watching = Json::array();
        for (const auto &w : u.watching)
            watching.push_back({{"video_id", w.videoId}, {"video_type", w.videoType},
                                {"sub_video_type", w.subVideoType}, {"episode_id", w.episodeId},
                                {"stop_time", w.stopTime}});
        j["continue_watching"] = watching;
        j["likes"] = u.likes;
        Json devices = Json::array();
        for (const auto &d : u.devices)
            devices.push_back({{"id", d.id}, {"device_name", d.name}, {"device_type", d.type},
                               {"device_id", d.deviceId}, {"kids_mode", d.kidsMode}});
        j["devices"] = devices;
        j["watching_slots"] = u.watchSlots;
        Json rentals = Json::array();
        for (const auto &r : u.rentals)
            rentals.push_back({{"video_id", r.videoId}, {"price", r.price},
                               {"transaction_id", r.transactionId}, {"unique_id", r.coupon},
                               {"expiry_date", dateOnly(r.expiry)}});
        j["rentals"] = rentals;
        Json subs = Json::array();
        for (const auto &s : u.subscriptions)
            subs.push_back({{"id", s.id}, {"package_id", s.planId}, {"price", s.price},
                            {"transaction_id", s.transactionId}, {"unique_id", s.uniqueId},
                            {"description", s.description}, {"expiry_date", dateOnly(s.expiry)}});
        j["subscriptions"] = subs;
        users.push_back(j);
    }
    Json comments = Json::array();
    // The likes here are those of real users, without the seeded ones that the detail pages add.
    for (const auto &c : state_->comments)
        comments.push_back({{"id", c.id}, {"parent_id", c.parentId}, {"user_id", c.userId},
                            {"video_id", c.videoId}, {"text", c.text}, {"likes", c.likedBy.size()}});
    Json views = Json::object();
    // Only views counted since seeding, without the catalogue's base numbers. The ids become text
    // because JSON object keys must be strings.
    for (const auto &[id, n] : state_->views) views[std::to_string(id)] = n;
    Json out;
    out["users"] = users;
    out["comments"] = comments;
    out["views"] = views;
    out["events"] = state_->events;
    out["receipts"] = state_->receipts;
    out["contacts"] = state_->contacts;
    out["pushes"] = state_->pushes;
    Json checkouts = Json::object();
    for (const auto &[token, c] : state_->checkouts) checkouts[token] = c;
    out["checkouts"] = checkouts;
    return out.dump();
}

}  // namespace standin
