#include "standin/server.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <thread>

#include "backend.h"
#include "media.h"

namespace standin {

namespace {

constexpr const char *kApiPrefix = "/admin_panel/public/api/";
constexpr const char *kPagePrefix = "/admin_panel/public/page/";
constexpr const char *kLikePath = "/api/add_remove_like";
// The pre-routing step keeps a multipart body whole by renaming its content type; the original
// travels in this header.
constexpr const char *kOriginalType = "X-Standin-Original-Content-Type";
constexpr const char *kHeldType = "application/x-standin-multipart";
constexpr const char *kOriginalRange = "X-Standin-Range";
constexpr size_t kJournalCap = 20000;

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool iequals(const std::string &a, const std::string &b) { return lower(a) == lower(b); }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percentDecode(const std::string &text, bool plusIsSpace) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += (plusIsSpace && c == '+') ? ' ' : c;
    }
    return out;
}

std::map<std::string, std::string> parseForm(const std::string &text) {
    std::map<std::string, std::string> out;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('&', pos);
        if (end == std::string::npos) end = text.size();
        const std::string pair = text.substr(pos, end - pos);
        if (!pair.empty()) {
            const size_t eq = pair.find('=');
            const std::string key = percentDecode(pair.substr(0, eq), true);
            const std::string value =
                eq == std::string::npos ? std::string() : percentDecode(pair.substr(eq + 1), true);
            out.emplace(key, value);
        }
        pos = end + 1;
    }
    return out;
}

// The value of one parameter of a header value: `boundary` of a content type, `name` of a
// content disposition.
std::optional<std::string> headerParam(const std::string &value, const std::string &param) {
    size_t pos = 0;
    while ((pos = value.find(';', pos)) != std::string::npos) {
        ++pos;
        while (pos < value.size() && value[pos] == ' ') ++pos;
        const size_t eq = value.find('=', pos);
        if (eq == std::string::npos) return std::nullopt;
        const std::string key = lower(value.substr(pos, eq - pos));
        size_t start = eq + 1;
        std::string v;
        if (start < value.size() && value[start] == '"') {
            const size_t close = value.find('"', start + 1);
            if (close == std::string::npos) return std::nullopt;
            v = value.substr(start + 1, close - start - 1);
            pos = close + 1;
        } else {
            const size_t semi = value.find(';', start);
            v = value.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
            while (!v.empty() && v.back() == ' ') v.pop_back();
            pos = semi == std::string::npos ? value.size() : semi;
        }
        if (key == param) return v;
    }
    return std::nullopt;
}

bool parseMultipart(const std::string &body, const std::string &contentType,
                    std::vector<FormPart> &parts) {
    const auto boundary = headerParam(contentType, "boundary");
    if (!boundary || boundary->empty()) return false;
    const std::string delim = "--" + *boundary;
    size_t pos = body.find(delim);
    if (pos == std::string::npos) return false;
    while (true) {
        pos += delim.size();
        if (body.compare(pos, 2, "--") == 0) return true;
        if (body.compare(pos, 2, "\r\n") != 0) return false;
        pos += 2;
        const size_t headersEnd = body.find("\r\n\r\n", pos);
        if (headersEnd == std::string::npos) return false;
        FormPart part;
        size_t line = pos;
        while (line < headersEnd) {
            size_t eol = body.find("\r\n", line);
            if (eol == std::string::npos || eol > headersEnd) eol = headersEnd;
            const std::string header = body.substr(line, eol - line);
            const size_t colon = header.find(':');
            if (colon != std::string::npos) {
                const std::string name = lower(header.substr(0, colon));
                std::string value = header.substr(colon + 1);
                value.erase(0, value.find_first_not_of(' '));
                if (name == "content-disposition") {
                    part.name = headerParam(value, "name").value_or("");
                    part.filename = headerParam(value, "filename").value_or("");
                } else if (name == "content-type") {
                    part.contentType = value;
                }
            }
            line = eol + 2;
        }
        const size_t dataStart = headersEnd + 4;
        const size_t next = body.find("\r\n" + delim, dataStart);
        if (next == std::string::npos) return false;
        part.data = body.substr(dataStart, next - dataStart);
        parts.push_back(std::move(part));
        pos = next + 2;
    }
}

bool matchesPath(const std::string &key, const std::string &path) {
    if (key.empty()) return false;
    if (key.front() == '/') return key == path;
    return path.size() > key.size() && path.compare(path.size() - key.size(), key.size(), key) == 0 &&
           path[path.size() - key.size() - 1] == '/';
}

std::string jsonMessage(int status, const std::string &message) {
    Json j;
    j["status"] = status;
    j["message"] = message;
    return j.dump();
}

void send(httplib::Response &res, const Outgoing &o) {
    res.status = o.status;
    for (const auto &[k, v] : o.headers) res.set_header(k, v);
    res.set_content(o.body, o.contentType);
}

std::string contentTypeOf(const std::string &path) {
    const std::string ext = lower(path.substr(path.rfind('.') + 1));
    if (ext == "png") return "image/png";
    if (ext == "mp4") return "video/mp4";
    if (ext == "m3u8") return "application/vnd.apple.mpegurl";
    if (ext == "ts") return "video/mp2t";
    return "application/octet-stream";
}

// Serves a file, honouring a single "bytes=" range with 206 and exact bytes.
void serveFile(httplib::Response &res, const std::string &path, const std::string &range) {
    std::error_code ec;
    const auto size = static_cast<long long>(std::filesystem::file_size(path, ec));
    if (ec) {
        res.status = 404;
        res.set_content(jsonMessage(404, "Not found"), "application/json");
        return;
    }
    long long first = 0;
    long long last = size - 1;
    bool partial = false;
    if (!range.empty()) {
        static const std::regex re(R"(^\s*bytes\s*=\s*(\d*)\s*-\s*(\d*)\s*$)");
        std::smatch m;
        if (std::regex_match(range, m, re) && (m[1].length() || m[2].length()) &&
            m[1].length() < 18 && m[2].length() < 18) {
            partial = true;
            if (!m[1].length()) {  // the last N bytes
                const long long n = std::stoll(m[2]);
                first = n >= size ? 0 : size - n;
                if (n == 0) first = size;
            } else {
                first = std::stoll(m[1]);
                if (m[2].length()) last = std::min(last, std::stoll(m[2]));
            }
            if (first >= size || first > last) {
                res.status = 416;
                res.set_header("Content-Range", "bytes */" + std::to_string(size));
                res.set_content(jsonMessage(416, "Range not satisfiable"), "application/json");
                return;
            }
        }
        // Several ranges or another unit: the whole file, as HTTP allows.
    }
    std::ifstream file(path, std::ios::binary);
    std::string data(static_cast<size_t>(last - first + 1), '\0');
    file.seekg(first);
    file.read(data.data(), static_cast<std::streamsize>(data.size()));
    if (!file) {
        res.status = 500;
        res.set_content(jsonMessage(500, "Read failed"), "application/json");
        return;
    }
    res.set_header("Accept-Ranges", "bytes");
    res.set_header("Cache-Control", "max-age=3600");
    if (partial) {
        res.status = 206;
        res.set_header("Content-Range", "bytes " + std::to_string(first) + "-" +
                                            std::to_string(last) + "/" + std::to_string(size));
    } else {
        res.status = 200;
    }
    res.set_content(std::move(data), contentTypeOf(path));
}

std::string html(const std::string &title, const std::string &body) {
    return "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + title +
           "</title></head><body style=\"font-family:sans-serif\">" + body + "</body></html>";
}

}  // namespace

std::string JournalEntry::header(const std::string &name) const {
    for (const auto &[k, v] : headers)
        if (iequals(k, name)) return v;
    return {};
}

const FormPart *JournalEntry::part(const std::string &name) const {
    for (const auto &p : parts)
        if (p.name == name) return &p;
    return nullptr;
}

struct Server::Impl {
    httplib::Server http;
    std::thread thread;
    Backend backend;
    std::unique_ptr<Media> media;
    std::atomic<int> port{0};
    std::string dataDir;

    mutable std::mutex journalMutex;
    std::deque<JournalEntry> journal;

    std::mutex faultMutex;
    std::map<std::string, Fault> faults;

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port.load()); }

    void record(const JournalEntry &e) {
        std::lock_guard lock(journalMutex);
        journal.push_back(e);
        if (journal.size() > kJournalCap) journal.pop_front();
    }

    std::optional<Fault> takeFault(const std::string &path) {
        std::lock_guard lock(faultMutex);
        for (auto it = faults.begin(); it != faults.end(); ++it) {
            if (!matchesPath(it->first, path)) continue;
            Fault f = it->second;
            if (it->second.times > 0 && --it->second.times == 0) faults.erase(it);
            return f;
        }
        return std::nullopt;
    }

    void handle(const httplib::Request &req, httplib::Response &res);
    void route(const httplib::Request &req, httplib::Response &res, JournalEntry &entry);
    void media_(const httplib::Request &req, httplib::Response &res, const std::string &range);
};

void Server::Impl::handle(const httplib::Request &req, httplib::Response &res) {
    JournalEntry entry;
    entry.method = req.method;
    entry.path = req.path;
    const size_t q = req.target.find('?');
    if (q != std::string::npos) entry.query = req.target.substr(q + 1);
    for (const auto &[k, v] : req.headers) {
        if (iequals(k, kOriginalType) || iequals(k, kOriginalRange)) continue;
        if (iequals(k, "Content-Type") && req.has_header(kOriginalType)) {
            entry.headers.emplace_back(k, req.get_header_value(kOriginalType));
            continue;
        }
        entry.headers.emplace_back(k, v);
    }
    if (req.has_header(kOriginalRange)) entry.headers.emplace_back("Range", req.get_header_value(kOriginalRange));
    entry.body = req.body;
    const std::string contentType =
        req.has_header(kOriginalType) ? req.get_header_value(kOriginalType) : req.get_header_value("Content-Type");
    bool badMultipart = false;
    if (lower(contentType).rfind("multipart/form-data", 0) == 0)
        badMultipart = !parseMultipart(req.body, contentType, entry.parts);
    record(entry);

    if (auto fault = takeFault(req.path)) {
        switch (fault->kind) {
        case Fault::Http500:
            res.status = 500;
            res.set_content(jsonMessage(500, "Internal server error (simulated)"), "application/json");
            return;
        case Fault::Status400Envelope:
            res.status = 200;
            res.set_content(jsonMessage(400, "Request failed (simulated)"), "application/json");
            return;
        case Fault::Malformed:
            res.status = 200;
            res.set_content("{\"status\": 200, \"message\": \"ok\", \"result\": [", "application/json");
            return;
        case Fault::Custom:
            res.status = fault->status;
            res.set_content(fault->body, "application/json");
            return;
        case Fault::Delay:
            std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
            break;
        }
    }
    if (badMultipart) {
        res.status = 400;
        res.set_content(jsonMessage(400, "Malformed multipart body"), "application/json");
        return;
    }
    try {
        route(req, res, entry);
    } catch (const BadRequest &e) {
        res.status = 400;
        res.set_content(jsonMessage(400, e.what()), "application/json");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "standin: %s %s failed: %s\n", req.method.c_str(), req.path.c_str(), e.what());
        res.status = 500;
        res.set_content(jsonMessage(500, "Internal server error"), "application/json");
    }
}

void Server::Impl::route(const httplib::Request &req, httplib::Response &res, JournalEntry &entry) {
    const std::string &path = req.path;
    const std::string &method = req.method;
    const bool get = method == "GET" || method == "HEAD";

    // Take the body apart the way its content type says.
    auto incoming = [&]() {
        Incoming in;
        in.method = method;
        in.path = path;
        for (const auto &[k, v] : entry.headers) in.headers.emplace(lower(k), v);
        in.query = parseForm(entry.query);
        const std::string type = lower(in.header("content-type"));
        if (type.rfind("multipart/form-data", 0) == 0) {
            in.parts = entry.parts;
            for (const auto &p : in.parts)
                if (p.filename.empty()) in.form.emplace(p.name, p.data);
        } else if (type.rfind("application/x-www-form-urlencoded", 0) == 0 &&
                   entry.body.rfind("{", 0) != 0) {
            in.form = parseForm(entry.body);
        } else if (entry.body.find_first_not_of(" \t\r\n") != std::string::npos) {
            Json j = Json::parse(entry.body, nullptr, false);
            if (j.is_discarded()) throw BadRequest("Malformed JSON body");
            if (!j.is_object()) throw BadRequest("The body must be a JSON object");
            in.json = std::move(j);
        }
        return in;
    };

    if (path.rfind(kApiPrefix, 0) == 0) {
        const std::string rest = path.substr(std::char_traits<char>::length(kApiPrefix));
        if (backend.isDetailCommentPath(rest)) return send(res, backend.detailComments(rest, incoming()));
        if (method != "POST") {
            res.status = 405;
            res.set_content(jsonMessage(405, "Use POST"), "application/json");
            return;
        }
        if (rest == "track-event") return send(res, backend.trackEvent(incoming()));
        if (rest == "create_paypal_checkout") return send(res, backend.createCheckout("paypal", incoming()));
        if (rest == "create_stripe_checkout") return send(res, backend.createCheckout("stripe", incoming()));
        if (rest == "upload_cash_payment") return send(res, backend.uploadCashPayment(incoming()));
        if (rest == "support/contact/create") return send(res, backend.contact(incoming()));
        if (rest == "add_remove_like" || !backend.knows(rest)) {
            // The like toggle lives at the root's "/api/", not under the backend root.
            res.status = 404;
            res.set_content(jsonMessage(404, "Unknown operation: " + rest), "application/json");
            return;
        }
        return send(res, backend.api(rest, incoming()));
    }
    if (path == kLikePath) {
        if (method != "POST") {
            res.status = 405;
            res.set_content(jsonMessage(405, "Use POST"), "application/json");
            return;
        }
        return send(res, backend.api("add_remove_like", incoming()));
    }
    if (path.rfind("/media/", 0) == 0 && get) return media_(req, res, entry.header("Range"));
    if (path.rfind(kPagePrefix, 0) == 0 && get) {
        const std::string page = backend.infoPageHtml(
            percentDecode(path.substr(std::char_traits<char>::length(kPagePrefix)), false));
        res.status = page.empty() ? 404 : 200;
        res.set_content(page.empty() ? html("Not found", "<h1>Page not found</h1>") : page,
                        "text/html; charset=utf-8");
        return;
    }
    static const std::regex checkout(R"(^/checkout/(paypal|stripe)/([A-Za-z0-9_]+)(/(payment-success|payment-cancel))?$)");
    std::smatch m;
    if (get && std::regex_match(path, m, checkout))
        return send(res, backend.checkoutPage(m[1], m[2], m[4]));
    if (get && (path == "/verify-phone" || path == "/verify-phone/")) {
        // The hosted phone check: the number is taken as verified with one click.
        const auto query = parseForm(entry.query);
        auto it = query.find("phone");
        const std::string phone = it == query.end() ? std::string() : it->second;
        std::string shown;
        for (char c : phone)
            if (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == ' ') shown += c;
        std::string encoded;
        for (char c : phone) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            encoded += std::isalnum(static_cast<unsigned char>(c)) ? std::string(1, c) : std::string(buf);
        }
        res.set_content(html("Verify your number",
                             "<h1>Verify " + shown + "</h1><p>Code sent (demo: no code needed).</p>"
                             "<p><a id=\"verify\" href=\"/verify-phone/result?login-success=true&phone=" +
                                 encoded + "\">Verify</a> | <a id=\"close\" href=\"/verify-phone/result?close=true\">Close</a></p>"),
                        "text/html; charset=utf-8");
        return;
    }
    if (get && path == "/verify-phone/result") {
        res.set_content(html("Done", "<p>You can close this window.</p>"), "text/html; charset=utf-8");
        return;
    }
    if (get && (path == "/oauth/o/oauth2/v2/auth" || path == "/o/oauth2/v2/auth"))
        return send(res, backend.oauthAuthorize(incoming()));
    if (get && (path == "/oauth/oauth2/v2/userinfo" || path == "/oauth2/v2/userinfo"))
        return send(res, backend.oauthUserInfo(incoming()));
    if (get && path == "/geo/a/json/") return send(res, backend.geolocation('a'));
    if (get && path == "/geo/b/") return send(res, backend.geolocation('b'));
    if (get && path == "/geo/c/json") return send(res, backend.geolocation('c'));
    if (get && path == "/exchange/v6/latest/USD") return send(res, backend.exchangeRates());
    static const std::regex push(R"(^(/fcm)?/v1/projects/([A-Za-z0-9_-]+)/messages:send$)");
    if (method == "POST" && std::regex_match(path, m, push)) return send(res, backend.pushSend(m[2], incoming()));

    res.status = 404;
    res.set_content(jsonMessage(404, "Not found"), "application/json");
}

void Server::Impl::media_(const httplib::Request &req, httplib::Response &res, const std::string &range) {
    const std::string &path = req.path;
    static const std::regex image(R"(^/media/image/(\d{1,4})x(\d{1,4})/(\d{1,9})/([^/]+)\.png$)");
    static const std::regex video(R"(^/media/video/(\d{3,4})\.mp4$)");
    static const std::regex hls(R"(^/media/hls/([A-Za-z0-9_.]+)$)");
    static const std::regex subtitle(R"(^/media/subtitle/(en|es)\.srt$)");
    static const std::regex upload(R"(^/media/upload/([^/]+)$)");
    std::smatch m;
    std::optional<std::string> file;
    if (std::regex_match(path, m, image)) {
        file = media->image(std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), percentDecode(m[4], false));
    } else if (std::regex_match(path, m, video)) {
        file = media->video(std::stoi(m[1]));
    } else if (std::regex_match(path, m, hls)) {
        file = media->hls(m[1]);
    } else if (std::regex_match(path, m, subtitle)) {
        res.set_content(Media::subtitle(m[1]), "application/x-subrip; charset=utf-8");
        return;
    } else if (std::regex_match(path, m, upload)) {
        return send(res, backend.uploadedFile(m[1]));
    }
    if (!file) {
        res.status = 404;
        res.set_content(jsonMessage(404, "Not found"), "application/json");
        return;
    }
    serveFile(res, *file, range);
}

// ---------------------------------------------------------------------------------------------

Server::Server() : d(std::make_unique<Impl>()) {}

Server::~Server() { stop(); }

int Server::start(int port, const std::string &dataDir) {
    if (running()) return d->port;
    d->dataDir = dataDir.empty()
                     ? (std::filesystem::temp_directory_path() / "velmora-standin").string()
                     : dataDir;
    std::error_code ec;
    std::filesystem::create_directories(d->dataDir, ec);
    d->media = std::make_unique<Media>(d->dataDir);
    d->backend.setUploadDir((std::filesystem::path(d->dataDir) / "uploads").string());

    auto &http = d->http;
    http.new_task_queue = [] { return new httplib::ThreadPool(32); };
    http.set_payload_max_length(32 * 1024 * 1024);
    http.set_pre_routing_handler([](const httplib::Request &creq, httplib::Response &) {
        // The request object is ours to adjust before its body is read: a multipart body is
        // kept whole (for the journal) and ranges are answered here, not by the library.
        auto &req = const_cast<httplib::Request &>(creq);
        if (req.is_multipart_form_data()) {
            const std::string type = req.get_header_value("Content-Type");
            req.headers.erase("Content-Type");
            req.headers.emplace("Content-Type", kHeldType);
            req.headers.emplace(kOriginalType, type);
        }
        if (req.has_header("Range")) {
            req.headers.emplace(kOriginalRange, req.get_header_value("Range"));
            req.ranges.clear();
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    auto handler = [this](const httplib::Request &req, httplib::Response &res) { d->handle(req, res); };
    http.Get(".*", handler);
    http.Post(".*", handler);
    http.Put(".*", handler);
    http.Delete(".*", handler);
    http.Patch(".*", handler);
    http.Options(".*", handler);

    const int bound = port == 0 ? http.bind_to_any_port("127.0.0.1")
                                : (http.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) return 0;
    d->port = bound;
    d->backend.setBase(d->base());
    d->thread = std::thread([this] { d->http.listen_after_bind(); });
    // A stop() before the loop runs would hang its join: wait until it serves.
    while (!d->http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return bound;
}

void Server::stop() {
    if (!d->thread.joinable()) return;
    d->http.stop();
    d->thread.join();
}

bool Server::running() const { return d->thread.joinable() && d->http.is_running(); }
int Server::port() const { return d->port; }
std::string Server::baseUrl() const { return d->base(); }
std::string Server::apiRoot() const { return d->base() + kApiPrefix; }
std::string Server::dataDir() const { return d->dataDir; }

std::vector<JournalEntry> Server::journal() const {
    std::lock_guard lock(d->journalMutex);
    return {d->journal.begin(), d->journal.end()};
}

void Server::clearJournal() {
    std::lock_guard lock(d->journalMutex);
    d->journal.clear();
}

std::optional<JournalEntry> Server::lastRequest(const std::string &path) const {
    std::lock_guard lock(d->journalMutex);
    for (auto it = d->journal.rbegin(); it != d->journal.rend(); ++it)
        if (matchesPath(path, it->path)) return *it;
    return std::nullopt;
}

std::vector<JournalEntry> Server::requests(const std::string &path) const {
    std::lock_guard lock(d->journalMutex);
    std::vector<JournalEntry> out;
    for (const auto &e : d->journal)
        if (matchesPath(path, e.path)) out.push_back(e);
    return out;
}

int Server::requestCount(const std::string &path) const {
    std::lock_guard lock(d->journalMutex);
    return static_cast<int>(std::count_if(d->journal.begin(), d->journal.end(),
                                          [&](const JournalEntry &e) { return matchesPath(path, e.path); }));
}

void Server::setFault(const std::string &path, const Fault &fault) {
    std::lock_guard lock(d->faultMutex);
    d->faults[path] = fault;
}

void Server::clearFault(const std::string &path) {
    std::lock_guard lock(d->faultMutex);
    d->faults.erase(path);
}

void Server::clearFaults() {
    std::lock_guard lock(d->faultMutex);
    d->faults.clear();
}

void Server::reset() {
    d->backend.reset();
    clearJournal();
    clearFaults();
}

int Server::addUser(const UserSeed &seed) { return d->backend.addUser(seed); }
void Server::setSetting(const std::string &key, const std::string &value) { d->backend.setSetting(key, value); }
void Server::setDeviceLimit(int limit) { d->backend.setDeviceLimit(limit); }
void Server::setCountry(const std::string &code) { d->backend.setCountry(code); }
std::string Server::stateJson() const { return d->backend.stateJson(); }

bool Server::prepareVideos() {
    if (!d->media) d->media = std::make_unique<Media>(d->dataDir.empty() ? (std::filesystem::temp_directory_path() / "velmora-standin").string() : d->dataDir);
    return d->media->prepareVideos();
}

}  // namespace standin
