#include "standin/server.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <thread>

#include <QCoreApplication>

#include "backend.h"
#include "hostedpages.h"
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
// Deeper JSON is refused before it is parsed: the operations copy field values, and a copy of
// a value nested 100,000 deep runs out of stack.
constexpr int kMaxJsonDepth = 64;
// Every connection has a thread of its own, up to this many at once (more wait for one to end),
// so an idle or slow client never holds up the others.
constexpr size_t kMaxConnectionThreads = 256;
// Tested before each further read in nextHead, so the buffer can pass it by up to one 4096-byte
// chunk before the connection is dropped.
constexpr size_t kMaxHeadBytes = 16 * 1024;
constexpr int kKeepAliveRequests = 100;

// Set while a request is answered when its connection must close afterwards: the rest of a
// refused body is still on its way and would be read as the next request.
thread_local bool t_closeAfterReply = false;

// A request is read, routed, answered and logged on one worker thread: the pre-routing step
// notes when it arrived, the logger reads it back once the reply is written.
thread_local std::chrono::steady_clock::time_point t_requestStart;

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char above 127 can be.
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

// Turns "%41" into 4 * 16 + 1 = 65, the letter A. An escape that is cut short or has a digit that
// is not hex stays in the text as it came. Form data passes plusIsSpace = true; paths pass false,
// where a plus is an ordinary character.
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

// Splits "a=1&b=2" into decoded pairs. Empty pairs are skipped and a key without '=' gets an empty
// value.
std::map<std::string, std::string> parseForm(const std::string &text) {
    std::map<std::string, std::string> out;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('&', pos);
        if (end == std::string::npos) end = text.size();
        const std::string pair = text.substr(pos, end - pos);
        if (!pair.empty()) {
            // The split comes before the decoding, so an encoded "%26" or "%3D" inside a value
            // cannot be mistaken for a separator.
            const size_t eq = pair.find('=');
            const std::string key = percentDecode(pair.substr(0, eq), true);
            const std::string value =
                eq == std::string::npos ? std::string() : percentDecode(pair.substr(eq + 1), true);
            // emplace keeps the first value of a repeated key: "a=1&a=2" gives a = 1.
            out.emplace(key, value);
        }
        pos = end + 1;
    }
    return out;
}

// The value of one parameter of a header value: `boundary` of a content type, `name` of a
// content disposition.
std::optional<std::string> headerParam(const std::string &value, const std::string &param) {
    // What stands before the first ';' is the main value and is passed over. Names are compared in
    // lower case, so `param` must be given in lower case.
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
            // Going on after the closing quote keeps a ';' inside the quotes from splitting the
            // value, as in filename="a;b.png".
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

// Walks from delimiter to delimiter and returns true once it meets the closing one, which ends in
// "--". On false, `parts` may already hold the parts read before the error; handle() refuses such
// a request but has journaled it with them.
bool parseMultipart(const std::string &body, const std::string &contentType,
                    std::vector<FormPart> &parts) {
    const auto boundary = headerParam(contentType, "boundary");
    if (!boundary || boundary->empty()) return false;
    const std::string delim = "--" + *boundary;
    // Text before the first delimiter is ignored.
    size_t pos = body.find(delim);
    if (pos == std::string::npos) return false;
    while (true) {
        // Each round starts with pos at a delimiter. That delimiter was found in the body, so pos
        // is at most body.size() after this step and compare() cannot throw.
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
            // The last header line ends at headersEnd itself, so the search must not run past it
            // into the data.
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
        // The line break before a delimiter belongs to the delimiter, not to the data. The same
        // characters in the middle of a line therefore do not end the part, and the data keeps its
        // exact length.
        const size_t next = body.find("\r\n" + delim, dataStart);
        if (next == std::string::npos) return false;
        part.data = body.substr(dataStart, next - dataStart);
        parts.push_back(std::move(part));
        // Skips the line break, which puts pos at the delimiter as the top of the loop expects.
        pos = next + 2;
    }
}

// Decides whether a fault key or a journal query means this path. "*" fits every path, a key with
// a leading '/' must be equal, and another key must be the last whole segments: "list" fits
// "/x/list" but not "/x/playlist". An empty key fits nothing.
bool matchesPath(const std::string &key, const std::string &path) {
    if (key.empty()) return false;
    if (key == "*") return true;
    if (key.front() == '/') return key == path;
    // The path must be longer than the key, or there would be no character before the match to
    // compare with '/'.
    return path.size() > key.size() && path.compare(path.size() - key.size(), key.size(), key) == 0 &&
           path[path.size() - key.size() - 1] == '/';
}

// The status is repeated inside the body. Fault::Status400Envelope relies on the two being
// separate: it sends 400 here under HTTP status 200.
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
    // For a path without a dot rfind gives npos, and npos + 1 is 0, so the whole path is taken as
    // the extension and falls through to the default type.
    const std::string ext = lower(path.substr(path.rfind('.') + 1));
    if (ext == "png") return "image/png";
    if (ext == "mp4") return "video/mp4";
    if (ext == "m3u8") return "application/vnd.apple.mpegurl";
    if (ext == "ts") return "video/mp2t";
    return "application/octet-stream";
}

// The declared body length; 0 when none or unreadable (the library refuses those).
size_t contentLength(const httplib::Request &req) {
    const std::string value = req.get_header_value("Content-Length");
    // 19 digits are at most 9999999999999999999, which is below the 64-bit limit of about 1.8e19,
    // so stoull cannot overflow.
    if (value.empty() || value.size() > 19 || value.find_first_not_of("0123456789") != std::string::npos) return 0;
    return static_cast<size_t>(std::stoull(value));
}

// Whether a JSON text nests arrays and objects deeper than `limit` (string contents skipped).
bool nestsDeeperThan(const std::string &text, int limit) {
    // A flat scan without recursion, so the check itself needs no stack for deep input. Kinds of
    // bracket are not paired, since malformed text is left for the parser to refuse. With limit 2,
    // the third '[' of "[[[" returns true.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// The new thread of each connection; stop waits for all of them.
class ConnectionThreads : public httplib::TaskQueue {
public:
    // Starts a thread for the job, or queues the job when the cap is reached. The threads are
    // detached, so running_ is the one record of them that shutdown() has. It is raised here under
    // the lock, before the thread exists, so that shutdown() cannot miss a thread that has not
    // begun yet.
    void enqueue(std::function<void()> fn) override {
        std::lock_guard lock(mutex_);
        if (running_ >= kMaxConnectionThreads) {
            waiting_.push_back(std::move(fn));
            return;
        }
        ++running_;
        std::thread([this, first = std::move(fn)]() mutable { run(std::move(first)); }).detach();
    }
    void shutdown() override {
        std::unique_lock lock(mutex_);
        // A thread leaves only when nothing is queued, so running_ reaching 0 means the waiting
        // jobs have run as well.
        done_.wait(lock, [this] { return running_ == 0; });
    }

private:
    // After its own job the thread takes over queued ones. running_ stays as it is in that case,
    // because the thread goes on; the job itself runs without the lock.
    void run(std::function<void()> fn) {
        for (;;) {
            fn();
            std::lock_guard lock(mutex_);
            if (waiting_.empty()) {
                // Notifying under the lock keeps the waiter in shutdown() from returning, and the
                // queue from being destroyed, while done_ is still in use here.
                if (--running_ == 0) done_.notify_all();
                return;
            }
            fn = std::move(waiting_.front());
            waiting_.pop_front();
        }
    }

    std::mutex mutex_;
    std::condition_variable done_;
    std::deque<std::function<void()>> waiting_;
    size_t running_ = 0;
};

// One client connection as the HTTP library reads it. The request head is read here first,
// whole and within a deadline, so a client that sends nothing, or a header line now and then,
// is dropped instead of holding its thread for ever; its "Range" header is renamed on the way,
// because the library refuses a range it cannot parse with 416 before any handler runs, where
// HTTP asks for the whole file.
class Connection : public httplib::Stream {
public:
    // Does not own the socket: process_and_close_socket closes it after the connection object is
    // gone. The reference to the listening socket is how waitFor notices that the server is
    // stopping.
    Connection(int sock, const std::atomic<int> &listening, int readTimeoutMs, int writeTimeoutMs)
        : sock_(sock), listening_(listening), readTimeoutMs_(readTimeoutMs), writeTimeoutMs_(writeTimeoutMs) {}

    // Waits for the next request head; false when the client went away, sent too much or too
    // little in time, or the server stops.
    bool nextHead(int timeoutMs) {
        // One deadline covers the whole head, however many reads it takes. A client that sends a
        // byte now and then gains no time by it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            // The buffer is searched before the socket is read, because the last read may already
            // have brought in the next request of a client that does not wait for replies.
            const size_t end = headEnd();
            if (end != std::string::npos) {
                renameRange(end);
                return true;
            }
            if (buffer_.size() - pos_ > kMaxHeadBytes) return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !waitFor(POLLIN, static_cast<int>(left.count()))) return false;
            char chunk[4096];
            const ssize_t n = receive(chunk, sizeof chunk);
            // 0 means the client closed its side, a negative number an error; either way no
            // complete head will follow.
            if (n <= 0) return false;
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

    // Ends a connection whose client may still be sending a refused body: the reply goes out
    // first, and the rest is read and dropped for a moment, so the client sees the reply rather
    // than a reset.
    void lingerAndClose() {
        ::shutdown(sock_, SHUT_WR);
        // Two bounds apply: one second in total, and 100 ms without new data. The write side is
        // already shut, so the client knows the reply is complete.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
        char sink[16384];
        while (std::chrono::steady_clock::now() < deadline && waitFor(POLLIN, 100))
            if (receive(sink, sizeof sink) <= 0) break;
    }

    // Buffered bytes count as readable without asking the socket. nextHead has already taken the
    // head off it, so poll alone would wait for data that has arrived.
    bool is_readable() const override { return pos_ < buffer_.size() || waitFor(POLLIN, readTimeoutMs_); }
    bool is_writable() const override { return waitFor(POLLOUT, writeTimeoutMs_); }

    // Hands out what nextHead left in the buffer first and turns to the socket once that is used
    // up. A call may return less than `size`; it does not join buffered and fresh bytes.
    ssize_t read(char *ptr, size_t size) override {
        if (pos_ < buffer_.size()) {
            const size_t n = std::min(size, buffer_.size() - pos_);
            std::memcpy(ptr, buffer_.data() + pos_, n);
            pos_ += n;
            // Starting over at 0 once the buffer is used up keeps consumed bytes from piling up
            // over a long connection.
            if (pos_ == buffer_.size()) {
                buffer_.clear();
                pos_ = 0;
            }
            return static_cast<ssize_t>(n);
        }
        if (!waitFor(POLLIN, readTimeoutMs_)) return -1;
        return receive(ptr, size);
    }

    // Returns the number of bytes the socket took, which can be less than `size`, or -1 when it
    // stays full past the timeout.
    ssize_t write(const char *ptr, size_t size) override {
        if (!waitFor(POLLOUT, writeTimeoutMs_)) return -1;
        ssize_t n;
        do {
            // MSG_NOSIGNAL turns a write to a closed connection into an error return; the default
            // SIGPIPE would end the process.
            n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override { address(true, ip, port); }
    void get_local_ip_and_port(std::string &ip, int &port) const override { address(false, ip, port); }
    socket_t socket() const override { return sock_; }

private:
    // Gives the position just after the blank line that ends the head, or npos while it has not
    // arrived. Bare line feeds are accepted too, and whichever ending comes first counts. For "GET
    // / HTTP/1.1\r\n\r\n" the break is found at 14 and the result is 18.
    size_t headEnd() const {
        const size_t crlf = buffer_.find("\r\n\r\n", pos_);
        const size_t lf = buffer_.find("\n\n", pos_);
        if (crlf == std::string::npos) return lf == std::string::npos ? lf : lf + 2;
        return lf == std::string::npos || crlf + 2 <= lf ? crlf + 4 : lf + 2;
    }

    // Rebuilds the head line by line under the new header name and leaves the bytes after `end`,
    // the start of the body, as they are. "Range: bytes=0-9" becomes "X-Standin-Range: bytes=0-9",
    // since substr(5) keeps the colon and the value. handle() puts the old name back for the
    // journal and the routes.
    void renameRange(size_t end) {
        std::string head;
        size_t line = pos_;
        while (line < end) {
            size_t eol = buffer_.find('\n', line);
            eol = eol == std::string::npos || eol >= end ? end : eol + 1;
            const std::string text = buffer_.substr(line, eol - line);
            if (text.size() > 6 && lower(text.substr(0, 6)) == "range:")
                head += std::string(kOriginalRange) + text.substr(5);
            else
                head += text;
            line = eol;
        }
        // `head` was gathered from pos_ on, so bytes of earlier requests drop out here and pos_
        // has to return to 0.
        buffer_ = head + buffer_.substr(end);
        pos_ = 0;
    }

    // Waits in short steps, so a stopping server is not held up by a quiet client.
    bool waitFor(short events, int timeoutMs) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            // Stopping the server sets the listening socket to INVALID_SOCKET. That is seen within
            // one step of at most 100 ms, even when the caller's timeout is seconds long.
            if (listening_.load() == INVALID_SOCKET) return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{sock_, events, 0};
            const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
            // A hangup or a socket error also makes poll return above 0. It counts as ready here,
            // and the recv or send that follows reports what happened.
            if (r > 0) return true;
            if (r < 0 && errno != EINTR) return false;
        }
    }

    ssize_t receive(char *ptr, size_t size) {
        ssize_t n;
        do {
            n = ::recv(sock_, ptr, size, 0);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void address(bool remote, std::string &ip, int &port) const {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        auto *sa = reinterpret_cast<sockaddr *>(&addr);
        // On failure ip and port keep the values the caller gave them.
        if ((remote ? ::getpeername(sock_, sa, &len) : ::getsockname(sock_, sa, &len)) != 0) return;
        char text[INET6_ADDRSTRLEN] = {};
        if (addr.ss_family == AF_INET) {
            const auto *in = reinterpret_cast<const sockaddr_in *>(&addr);
            ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
            port = ntohs(in->sin_port);
        } else if (addr.ss_family == AF_INET6) {
            const auto *in = reinterpret_cast<const sockaddr_in6 *>(&addr);
            ::inet_ntop(AF_INET6, &in->sin6_addr, text, sizeof text);
            port = ntohs(in->sin6_port);
        }
        ip = text;
    }

    int sock_;
    // Belongs to the server, which therefore has to outlive the connection; Server::stop() joins
    // the server thread for that reason too.
    const std::atomic<int> &listening_;
    int readTimeoutMs_;
    int writeTimeoutMs_;
    // Bytes received from the socket; those before pos_ are already consumed.
    std::string buffer_;
    size_t pos_ = 0;
};

// Replaces the library's handling of one connection with a loop of its own around Connection,
// while parsing and dispatch stay with the library's process_request.
class Http : public httplib::Server {
public:
    // Read anew for each request head, so setLimits() also reaches connections that are already
    // open.
    std::atomic<int> headTimeoutMs{5000};

    // The library listens with a backlog of 5: a burst of connections would wait for SYN
    // retries, seconds each, before any thread saw them.
    void widenBacklog() { ::listen(svr_sock_, SOMAXCONN); }

private:
    // Serves up to kKeepAliveRequests requests on one socket and closes it at the end, whichever
    // way the loop is left.
    bool process_and_close_socket(socket_t sock) override {
        {
            // The timeouts come as seconds plus microseconds and are turned into milliseconds: 5 s
            // and 0 us give 5 * 1000 + 0 = 5000.
            Connection connection(sock, svr_sock_, static_cast<int>(read_timeout_sec_ * 1000 + read_timeout_usec_ / 1000),
                                  static_cast<int>(write_timeout_sec_ * 1000 + write_timeout_usec_ / 1000));
            for (int served = 0; served < kKeepAliveRequests; ++served) {
                if (!connection.nextHead(headTimeoutMs.load())) break;
                // The flag belongs to the thread, which may serve other requests and connections
                // later, so it has to be cleared before each request.
                t_closeAfterReply = false;
                bool closed = false;
                // The second argument is true for the last allowed request, so the reply itself
                // announces that the connection closes.
                const bool written = process_request(connection, served + 1 == kKeepAliveRequests, closed, nullptr);
                if (t_closeAfterReply) {
                    connection.lingerAndClose();
                    break;
                }
                if (!written || closed) break;
            }
        }
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return true;
    }
};

// What a "Range" header asks of a body of `size` bytes.
struct ByteRange {
    // `first` and `last` have a meaning for Part only; both ends are inclusive, as in the header.
    enum Kind { Whole, Part, Unsatisfiable } kind = Whole;
    long long first = 0;
    long long last = 0;
};

// One "bytes=" range, as RFC 7233 reads it: another unit, several ranges or a range that is
// not well formed ask for nothing (the whole body, 200); a well-formed range that starts past
// the end, or the last zero bytes, cannot be satisfied (416).
ByteRange byteRange(const std::string &range, long long size) {
    ByteRange out;
    if (range.empty()) return out;
    static const std::regex re(R"(^\s*bytes\s*=\s*(\d*)\s*-\s*(\d*)\s*$)");
    std::smatch m;
    // At most 17 digits are accepted, which always fits a long long, so stoll cannot throw on a
    // very long number.
    if (!std::regex_match(range, m, re) || (!m[1].length() && !m[2].length()) || m[1].length() >= 18 ||
        m[2].length() >= 18)
        return out;
    if (!m[1].length()) {  // the last N bytes
        const long long n = std::stoll(m[2]);
        if (n == 0 || size == 0) return {ByteRange::Unsatisfiable};
        // For a size of 100, "bytes=-30" gives 70 to 99, and "bytes=-200" asks for more than there
        // is and gives 0 to 99.
        return {ByteRange::Part, n >= size ? 0 : size - n, size - 1};
    }
    const long long first = std::stoll(m[1]);
    // An open end runs to the last byte: "bytes=90-" of 100 gives 90 to 99.
    const long long last = m[2].length() ? std::stoll(m[2]) : size - 1;
    if (m[2].length() && last < first) return out;  // not well formed: ignored
    // An empty body ends up here for every start position, since even 0 is not below its size.
    if (first >= size) return {ByteRange::Unsatisfiable};
    // An end past the body is cut back: "bytes=90-500" of 100 gives 90 to 99.
    return {ByteRange::Part, first, std::min(last, size - 1)};
}

void answerUnsatisfiable(httplib::Response &res, long long size) {
    res.status = 416;
    // The star form names no range but tells the client the real size, so it can ask again.
    res.set_header("Content-Range", "bytes */" + std::to_string(size));
    res.set_content(jsonMessage(416, "Range not satisfiable"), "application/json");
}

void markPartial(httplib::Response &res, const ByteRange &r, long long size) {
    res.status = 206;
    res.set_header("Content-Range",
                   "bytes " + std::to_string(r.first) + "-" + std::to_string(r.last) + "/" + std::to_string(size));
}

// A body held in memory, with the range the request asked for.
void serveBytes(httplib::Response &res, std::string data, const std::string &contentType,
                const std::string &range) {
    const auto size = static_cast<long long>(data.size());
    const ByteRange r = byteRange(range, size);
    if (r.kind == ByteRange::Unsatisfiable) return answerUnsatisfiable(res, size);
    res.set_header("Accept-Ranges", "bytes");
    if (r.kind == ByteRange::Part) {
        markPartial(res, r, size);
        // Both ends are inclusive, hence the + 1: 70 to 99 is 30 bytes.
        data = data.substr(static_cast<size_t>(r.first), static_cast<size_t>(r.last - r.first + 1));
    } else {
        res.status = 200;
    }
    res.set_content(std::move(data), contentType);
}

// Serves a file, honouring a single "bytes=" range with 206 and exact bytes.
void serveFile(httplib::Response &res, const std::string &path, const std::string &range) {
    std::error_code ec;
    const auto size = static_cast<long long>(std::filesystem::file_size(path, ec));
    // file_size sets the error code instead of throwing, so a file that is missing becomes a 404.
    if (ec) {
        res.status = 404;
        res.set_content(jsonMessage(404, "Not found"), "application/json");
        return;
    }
    const ByteRange r = byteRange(range, size);
    if (r.kind == ByteRange::Unsatisfiable) return answerUnsatisfiable(res, size);
    const long long first = r.kind == ByteRange::Part ? r.first : 0;
    // For an empty file this is -1, and the length below becomes -1 - 0 + 1 = 0, a valid empty
    // read.
    const long long last = r.kind == ByteRange::Part ? r.last : size - 1;
    std::ifstream file(path, std::ios::binary);
    std::string data(static_cast<size_t>(last - first + 1), '\0');
    file.seekg(first);
    file.read(data.data(), static_cast<std::streamsize>(data.size()));
    // A read that came up short sets the stream's fail state. Nothing but the data buffer has been
    // filled so far, so the answer can still become a clean 500 without range headers.
    if (!file) {
        res.status = 500;
        res.set_content(jsonMessage(500, "Read failed"), "application/json");
        return;
    }
    res.set_header("Accept-Ranges", "bytes");
    res.set_header("Cache-Control", "max-age=3600");
    if (r.kind == ByteRange::Part)
        markPartial(res, r, size);
    else
        res.status = 200;
    res.set_content(std::move(data), contentTypeOf(path));
}

// A media file served the way a poor link or a careless host would: slowly, cut short, stalled,
// without a length, or ignoring Range. Every wait is bounded so a test never hangs the server.
void serveFaulty(httplib::Response &res, const std::string &path, const Fault &fault, const std::string &range) {
    // An empty range makes serveFile answer 200 with the whole file, as a host without range
    // support does.
    if (fault.kind == Fault::IgnoreRange) return serveFile(res, path, {});
    std::ifstream in(path, std::ios::binary);
    // The senders below run after this function has returned, so each holds the bytes through a
    // shared pointer. The requested range plays no part in them: they start from the whole file.
    auto data = std::make_shared<std::string>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto size = static_cast<long long>(data->size());
    res.status = 200;
    const std::string type = contentTypeOf(path);
    // Caps a single wait at 10 seconds, whatever the fault asks for.
    auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp(ms, 0, 10000))); };
    switch (fault.kind) {
    case Fault::NoLength:
        res.set_chunked_content_provider(type, [data](size_t offset, httplib::DataSink &sink) {
            // Sends pieces of 16 KiB. Without a length the client learns where the body ends only
            // from sink.done().
            const size_t n = std::min<size_t>(16384, data->size() - offset);
            sink.write(data->data() + offset, n);
            if (offset + n >= data->size()) sink.done();
            return true;
        });
        return;
    case Fault::Throttle: {
        // The floor keeps every piece above zero bytes: 1024 / 20 is 51. A rate of 20000 bytes per
        // second means 1000 bytes after each pause of 50 ms, twenty times a second.
        const long long rate = std::max(1024LL, fault.bytesPerSecond);
        res.set_content_provider(static_cast<size_t>(size), type, [data, rate, pause](size_t offset, size_t length, httplib::DataSink &sink) {
            const size_t n = std::min<size_t>({length, static_cast<size_t>(rate / 20), data->size() - offset});
            pause(50);
            sink.write(data->data() + offset, n);
            return true;
        });
        return;
    }
    case Fault::CutOff:
    case Fault::Stall: {
        // Clamped to the file, so a fault may ask for more bytes than there are; a value at or
        // past the size lets the whole file through.
        const long long stop = std::clamp(fault.bytes, 0LL, size);
        const bool stall = fault.kind == Fault::Stall;
        const int wait = fault.delayMs;
        res.set_content_provider(static_cast<size_t>(size), type,
                                 [data, stop, stall, wait, pause](size_t offset, size_t length, httplib::DataSink &sink) {
            // With a file of 1000 bytes and a stop at 300, the first calls send 300 bytes in
            // total. Then left is 0 and the provider gives up, although 1000 bytes were announced.
            // Stall waits before that point, CutOff does not.
            const long long left = stop - static_cast<long long>(offset);
            if (left <= 0) {
                if (stall) pause(wait);
                return false;  // closes the connection short of the announced length
            }
            sink.write(data->data() + offset, std::min<size_t>(length, static_cast<size_t>(left)));
            return true;
        });
        return;
    }
    default:
        serveFile(res, path, range);
    }
}

// Both strings go into the page as they are, so a caller must pass text that is already fit for
// HTML; the phone page filters the number first for this.
std::string html(const std::string &title, const std::string &body) {
    return "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + title +
           "</title></head><body style=\"font-family:sans-serif\">" + body + "</body></html>";
}

}  // namespace

// Gives the first header of that name, whatever its case. A missing header and an empty one both
// read as an empty string.
std::string JournalEntry::header(const std::string &name) const {
    for (const auto &[k, v] : headers)
        if (iequals(k, name)) return v;
    return {};
}

// The pointer leads into this entry, so it lasts only as long as the entry and its parts stay
// unchanged.
const FormPart *JournalEntry::part(const std::string &name) const {
    for (const auto &p : parts)
        if (p.name == name) return &p;
    return nullptr;
}

// Everything the server keeps between requests. Worker threads and the methods a test calls use it
// at the same time, which is why plain flags and limits are atomic and the larger state has
// mutexes.
struct Server::Impl {
    Http http;
    std::thread thread;
    Backend backend;
    // Empty until start() or prepareVideos() makes it.
    std::unique_ptr<Media> media;
    std::atomic<int> port{0};
    std::string dataDir;

    mutable std::mutex journalMutex;
    // Newest entry last; this and journalBytes change together under journalMutex.
    std::deque<JournalEntry> journal;
    size_t journalBytes = 0;  // the bodies and parts the journal holds

    std::atomic<size_t> bodyLimit{Limits().bodyBytes};
    std::atomic<size_t> journalLimit{Limits().journalBytes};

    std::function<void(const std::string &)> accessLog;

    std::mutex faultMutex;
    // Keys take the forms matchesPath knows. The map's order decides which one is tried first.
    std::map<std::string, Fault> faults;
    // Ends the waits in waitWhileHeld and holdUnanswered, so that stop() can join the server
    // thread.
    std::atomic<bool> stopping{false};
    std::atomic<unsigned> faultEpoch{0};  // moves on whenever faults are cleared

    mutable std::mutex holdMutex;
    std::condition_variable holdEnded;
    bool holding = false;
    int waitingOnHold = 0;

    // Blocks the request's worker while the server is held.
    void waitWhileHeld() {
        // The count is changed under holdMutex, so heldRequests() reports exactly the workers
        // blocked here. `stopping` is part of the condition because stop() must get through even
        // if the server was put on hold again.
        std::unique_lock lock(holdMutex);
        if (!holding) return;
        ++waitingOnHold;
        holdEnded.wait(lock, [this] { return !holding || stopping.load(); });
        --waitingOnHold;
    }
    // stop() sets `stopping` before calling this. Taking the mutex here matters even then: a
    // worker between checking its condition and falling asleep would otherwise miss the
    // notification.
    void endHold() {
        {
            std::lock_guard lock(holdMutex);
            holding = false;
        }
        holdEnded.notify_all();
    }

    // Needs the bound port, which is 0 until start() has succeeded.
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port.load()); }

    // A multipart request counts its data twice, because the journal keeps both the raw body and
    // the parts: a body of 100 bytes with one part of 40 counts as 140. Headers are not counted.
    static size_t bytesOf(const JournalEntry &e) {
        size_t n = e.body.size();
        for (const auto &p : e.parts) n += p.data.size();
        return n;
    }

    // Logs the request and takes the fault it meets as one step: once the journal shows a request, the
    // fault it takes is settled, so a fault set after seeing it in the journal is left for the next one.
    // The journal keeps the newest entries within the count and byte bounds.
    std::optional<Fault> recordAndTakeFault(const JournalEntry &e) {
        // scoped_lock takes both mutexes without a fixed order, so it cannot deadlock against
        // another thread that holds one of them.
        std::scoped_lock lock(journalMutex, faultMutex);
        journal.push_back(e);
        journalBytes += bytesOf(e);
        // The newest entry stays even when it alone is over the byte limit; otherwise a large
        // upload could not be found in the journal at all.
        while (journal.size() > 1 && (journal.size() > kJournalCap || journalBytes > journalLimit.load())) {
            journalBytes -= bytesOf(journal.front());
            journal.pop_front();
        }
        return takeFaultLocked(e.path);
    }

    // Until the faults are cleared (clearFault, clearFaults, reset), the server stops or the
    // fault's own bound has passed.
    void holdUnanswered(const Fault &fault) {
        // Without a delay of its own the fault holds the request for 30 seconds at most.
        const auto bound = std::chrono::milliseconds(fault.delayMs > 0 ? fault.delayMs : 30000);
        const auto until = std::chrono::steady_clock::now() + bound;
        // The epoch is remembered at the start, and any change of it ends the wait. A counter is
        // used rather than a flag so that a clear followed at once by a new fault is still
        // noticed.
        const unsigned epoch = faultEpoch.load();
        while (!stopping.load() && faultEpoch.load() == epoch && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    // Gives a copy of the first fault whose key fits, in the order of the map. '*' sorts before
    // '/' and before letters, so a "*" fault is met ahead of one for a particular path. The caller
    // must hold faultMutex.
    std::optional<Fault> takeFaultLocked(const std::string &path) {
        for (auto it = faults.begin(); it != faults.end(); ++it) {
            if (!matchesPath(it->first, path)) continue;
            // Copied first, because the next line may erase the entry. times = 2 serves two
            // requests and is then removed, while 0 or less stays until it is cleared.
            Fault f = it->second;
            if (it->second.times > 0 && --it->second.times == 0) faults.erase(it);
            return f;
        }
        return std::nullopt;
    }

    void handle(const httplib::Request &req, httplib::Response &res);
    void route(const httplib::Request &req, httplib::Response &res, JournalEntry &entry,
               const std::optional<Fault> &mediaFault);
    void media_(const httplib::Request &req, httplib::Response &res, const std::string &range,
                const std::optional<Fault> &fault);
};

// Takes a request from arrival to answer: wait out a hold, rebuild what the client really sent,
// journal it and take a fault in one step, then refuse, simulate or route it. A held request
// appears in the journal only after the release.
void Server::Impl::handle(const httplib::Request &req, httplib::Response &res) {
    waitWhileHeld();
    JournalEntry entry;
    entry.method = req.method;
    entry.path = req.path;
    const size_t q = req.target.find('?');
    // The journal keeps the query still encoded; parseForm decodes it when a route needs it.
    if (q != std::string::npos) entry.query = req.target.substr(q + 1);
    for (const auto &[k, v] : req.headers) {
        // The two helper headers are this server's own and must not show up in the journal. The
        // multipart type goes back under Content-Type here, the range further down.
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
    // The parts are parsed before journaling so the entry includes them, but a bad body is refused
    // only after the fault step. A simulated fault therefore wins over the 400, and the bad
    // request is still journaled.
    bool badMultipart = false;
    if (lower(contentType).rfind("multipart/form-data", 0) == 0)
        badMultipart = !parseMultipart(req.body, contentType, entry.parts);
    std::optional<Fault> mediaFault;
    if (auto fault = recordAndTakeFault(entry)) {
        if (fault->kind == Fault::NoAnswer) {
            holdUnanswered(*fault);
            // Whoever still waits (hardly anyone: the client gives up first) learns nothing useful.
            res.status = 504;
            res.set_content(jsonMessage(504, "No answer (simulated)"), "application/json");
            return;
        }
        // Media faults time their own pauses while they send; every other kind answers after the wait.
        const bool mediaKind = fault->kind == Fault::Throttle || fault->kind == Fault::CutOff ||
                               fault->kind == Fault::Stall || fault->kind == Fault::NoLength ||
                               fault->kind == Fault::IgnoreRange;
        if (!mediaKind && fault->delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
        switch (fault->kind) {
        case Fault::Http500:
            res.status = 500;
            res.set_content(jsonMessage(500, "Internal server error (simulated)"), "application/json");
            return;
        // The HTTP status is fine and the failure stands in the body alone.
        case Fault::Status400Envelope:
            res.status = 200;
            res.set_content(jsonMessage(400, "Request failed (simulated)"), "application/json");
            return;
        // The array and the object are left open, so the text looks like JSON until the parser
        // reaches its end.
        case Fault::Malformed:
            res.status = 200;
            res.set_content("{\"status\": 200, \"message\": \"ok\", \"result\": [", "application/json");
            return;
        case Fault::HtmlPage:
            res.status = 200;
            res.set_content("<!DOCTYPE html>\n<html><head><title>Sign in to the network</title></head>"
                            "<body><h1>Welcome</h1><p>Accept the terms to use this network.</p></body></html>\n",
                            "text/html; charset=utf-8");
            return;
        // Valid JSON with the wrong types: the status is a string, the message and the result are
        // numbers.
        case Fault::WrongKind:
            res.status = 200;
            res.set_content(R"({"status":"200","message":7,"result":7})", "application/json");
            return;
        case Fault::Custom:
            res.status = fault->status;
            res.set_content(fault->body, "application/json");
            return;
        // The delay has already been waited out above, so the request goes on to its normal
        // answer. NoAnswer returned earlier and is listed to complete the switch.
        case Fault::NoAnswer:
        case Fault::Delay:
            break;
        case Fault::Throttle:
        case Fault::CutOff:
        case Fault::Stall:
        case Fault::NoLength:
        case Fault::IgnoreRange:
            // Passed on to media_, the one place that acts on it. On another path the fault is
            // used up all the same and the answer is the normal one.
            mediaFault = *fault;
            break;
        }
    }
    if (badMultipart) {
        res.status = 400;
        res.set_content(jsonMessage(400, "Malformed multipart body"), "application/json");
        return;
    }
    // BadRequest comes from the body checks in route() and turns into a 400 with its text. Other
    // exceptions are written to stderr and give the client a plain 500 without the details.
    try {
        route(req, res, entry, mediaFault);
    } catch (const BadRequest &e) {
        res.status = 400;
        res.set_content(jsonMessage(400, e.what()), "application/json");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "standin: %s %s failed: %s\n", req.method.c_str(), req.path.c_str(), e.what());
        res.status = 500;
        res.set_content(jsonMessage(500, "Internal server error"), "application/json");
    }
}

// Tests the path against one address after another, and the first that fits answers. The API
// prefix comes first and each way through its block returns, so later tests never see those paths.
// A path or method that fits nothing ends in the 404 at the bottom.
void Server::Impl::route(const httplib::Request &req, httplib::Response &res, JournalEntry &entry,
                         const std::optional<Fault> &mediaFault) {
    const std::string &path = req.path;
    const std::string &method = req.method;
    const bool get = method == "GET" || method == "HEAD";

    // Take the body apart the way its content type says.
    auto incoming = [&]() {
        // Run only by routes that need the body, so a malformed body sent to another address does
        // no harm to its answer. The headers come from the journal entry, where the real names are
        // already restored.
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
            // A body that starts with '{' is not read as a form even when its type says so; it
            // goes on to the JSON branch.
            in.form = parseForm(entry.body);
        } else if (entry.body.find_first_not_of(" \t\r\n") != std::string::npos) {
            // Reached for every other type with a body that is not blank. The depth check has to
            // come before the parse, and a blank body leaves in.json as it was.
            if (nestsDeeperThan(entry.body, kMaxJsonDepth)) throw BadRequest("The body nests too deep");
            // With false as the third argument a syntax error gives a discarded value instead of
            // the parser's own exception, so the client gets a 400.
            Json j = Json::parse(entry.body, nullptr, false);
            if (j.is_discarded()) throw BadRequest("Malformed JSON body");
            if (!j.is_object()) throw BadRequest("The body must be a JSON object");
            in.json = std::move(j);
        }
        return in;
    };

    if (path.rfind(kApiPrefix, 0) == 0) {
        const std::string rest = path.substr(std::char_traits<char>::length(kApiPrefix));
        // Stands before the POST check, so this path takes other methods too; detailComments
        // receives the method in its Incoming.
        if (backend.isDetailCommentPath(rest)) return send(res, backend.detailComments(rest, incoming()));
        if (method != "POST") {
            res.status = 405;
            res.set_content(jsonMessage(405, "Use POST"), "application/json");
            return;
        }
        // These operations have functions of their own in the backend and must be tested before
        // backend.knows(), which speaks for the general api() call.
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
        // The same kind of operation call as under the API prefix, but this address is the only
        // one that reaches it.
        return send(res, backend.api("add_remove_like", incoming()));
    }
    if (get && (path == "/avatar/api/" || path == "/avatar/api")) {
        // The public avatar-image service: a picture with the initials of "name".
        const auto query = parseForm(entry.query);
        auto it = query.find("name");
        const std::string name = it == query.end() ? std::string() : it->second;
        std::string initials;
        bool wordStart = true;
        // Takes the first letter or digit of up to two words, where a word starts at the beginning
        // or after a space: "ana maria lopez" gives AM.
        for (char c : name) {
            const bool alnum = std::isalnum(static_cast<unsigned char>(c)) != 0;
            if (alnum && wordStart && initials.size() < 2)
                initials += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            wordStart = c == ' ';
        }
        if (initials.empty()) initials = "?";
        // The hash is cut to 0 to 96, so the seed lies between 900 and 996, and one name keeps its
        // colours throughout the run.
        const int seed = 900 + static_cast<int>(std::hash<std::string>{}(name) % 97);
        const std::optional<std::string> file = media->image(96, 96, seed, initials);
        if (!file) {
            res.status = 404;
            res.set_content(jsonMessage(404, "Not found"), "application/json");
            return;
        }
        return serveFile(res, *file, entry.header("Range"));
    }
    if (path.rfind("/media/", 0) == 0 && get) return media_(req, res, entry.header("Range"), mediaFault);
    if (path.rfind(kPagePrefix, 0) == 0 && get) {
        const std::string page = backend.infoPageHtml(
            percentDecode(path.substr(std::char_traits<char>::length(kPagePrefix)), false));
        // An empty string from the backend means there is no such page.
        res.status = page.empty() ? 404 : 200;
        res.set_content(page.empty() ? html("Not found", "<h1>Page not found</h1>") : page,
                        "text/html; charset=utf-8");
        return;
    }
    // The last group takes part only for the two result pages; for the plain checkout address m[4]
    // is empty and is passed on that way.
    static const std::regex checkout(R"(^/checkout/(paypal|stripe)/([A-Za-z0-9_]+)(/(payment-success|payment-cancel))?$)");
    std::smatch m;
    // The backend's web player page of embedded titles and episodes, and the embed page that
    // the seeded embed titles point at: both play a seeded video.
    static const std::regex player(R"(^/(admin_panel/player|embed)/(\d{1,9})$)");
    if (get && std::regex_match(path, m, player)) {
        res.set_content(html("Player " + m[2].str(),
                             "<video id=\"player\" src=\"/media/video/480.mp4\" controls autoplay playsinline "
                             "style=\"width:100%;height:100vh;background:#000\"></video>"),
                        "text/html; charset=utf-8");
        return;
    }
    // An address here that is neither the licence call nor a known page is not answered at once;
    // it falls through to the general 404.
    if (path.rfind("/hosted/", 0) == 0) {
        if (method == "POST" && path == "/hosted/drm/license") return send(res, backend.drmLicense(incoming()));
        if (get) {
            if (const std::optional<hosted::Page> page = hosted::page(path)) {
                res.status = page->status;
                res.set_content(page->body, "text/html; charset=utf-8");
                return;
            }
        }
    }
    if (get && std::regex_match(path, m, checkout))
        return send(res, backend.checkoutPage(m[1], m[2], m[4]));
    if (get && (path == "/payment-success" || path == "/payment-cancel")) {
        const auto query = parseForm(entry.query);
        const auto it = query.find("checkout");
        // These addresses name no provider, so that argument is empty. The checkout comes from the
        // query, and dropping the leading '/' turns the path into the result name, such as
        // "payment-success".
        return send(res, backend.checkoutPage("", it == query.end() ? std::string() : it->second, path.substr(1)));
    }
    if (get && (path == "/verify-phone" || path == "/verify-phone/")) {
        // The hosted phone check: the number is taken as verified with one click.
        const auto query = parseForm(entry.query);
        auto it = query.find("phone");
        const std::string phone = it == query.end() ? std::string() : it->second;
        std::string shown;
        // What the page shows is reduced to digits, plus signs and spaces, while the link below
        // carries the whole value in encoded form.
        for (char c : phone)
            if (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == ' ') shown += c;
        // Everything but letters and digits is encoded. A '+' has to become "%2B", because a plus
        // in a query is read as a space.
        std::string encoded;
        for (char c : phone) {
            // Room for '%', two hex digits and the ending zero.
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
    if (get && path == "/oauth/decoy") {
        // A page that sends the viewer to the loopback redirect with an answer of its own making,
        // as a hostile page would: the client must refuse it for its state.
        res.set_content(html("Continue",
                             "<script>location.replace('http://localhost:3000/#access_token=ya29.decoy"
                             "&token_type=Bearer&state=forged');</script>"),
                        "text/html; charset=utf-8");
        return;
    }
    if (get && (path == "/oauth/oauth2/v2/userinfo" || path == "/oauth2/v2/userinfo"))
        return send(res, backend.oauthUserInfo(incoming()));
    if (method == "POST" && path == "/identity/v1/accounts:sendVerificationCode")
        return send(res, backend.identitySendCode(incoming()));
    if (method == "POST" && path == "/identity/v1/accounts:signInWithPhoneNumber")
        return send(res, backend.identityPhoneSignIn(incoming()));
    if (get && path == "/geo/a/json/") return send(res, backend.geolocation('a'));
    if (get && path == "/geo/b/") return send(res, backend.geolocation('b'));
    if (get && path == "/geo/c/json") return send(res, backend.geolocation('c'));
    if (get && path == "/exchange/v6/latest/USD") return send(res, backend.exchangeRates());
    // The address passed here must be the one writePushCredentials() puts in the file, since
    // mint() compares it with the audience of the assertion.
    if (method == "POST" && path == "/token") return send(res, backend.pushToken(incoming(), base() + "/token"));
    // The "/fcm" in front is optional; group 2 is the project.
    static const std::regex push(R"(^(/fcm)?/v1/projects/([A-Za-z0-9_-]+)/messages:send$)");
    if (method == "POST" && std::regex_match(path, m, push)) return send(res, backend.pushSend(m[2], incoming()));

    res.status = 404;
    res.set_content(jsonMessage(404, "Not found"), "application/json");
}

// Picks the source by path, then sends the file with its range or through the fault. Subtitles and
// uploads are answered from memory before that point, so media faults do not affect them.
void Server::Impl::media_(const httplib::Request &req, httplib::Response &res, const std::string &range,
                          const std::optional<Fault> &fault) {
    const std::string &path = req.path;
    // The limits on the digits also keep std::stoi in range: nine digits are at most 999999999,
    // below the int limit of 2147483647.
    static const std::regex image(R"(^/media/image/(\d{1,4})x(\d{1,4})/(\d{1,9})/([^/]+)\.png$)");
    static const std::regex video(R"(^/media/video/(\d{3,4})\.mp4$)");
    static const std::regex hls(R"(^/media/hls/([A-Za-z0-9_.]+)$)");
    static const std::regex longVideo(R"(^/media/long/(\d{3})\.mp4$)");
    static const std::regex subtitle(R"(^/media/subtitle/(en|es)\.srt$)");
    static const std::regex upload(R"(^/media/upload/([^/]+)$)");
    static const std::regex webm(R"(^/media/webm/clip\.webm$)");
    std::smatch m;
    std::optional<std::string> file;
    if (std::regex_match(path, m, image)) {
        file = media->image(std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), percentDecode(m[4], false));
    } else if (std::regex_match(path, m, video)) {
        file = media->video(std::stoi(m[1]));
    } else if (std::regex_match(path, m, hls)) {
        file = media->hls(m[1]);
    } else if (std::regex_match(path, m, longVideo)) {
        file = media->longVideo(std::stoi(m[1]));
    } else if (std::regex_match(path, m, subtitle)) {
        return serveBytes(res, Media::subtitle(m[1]), "application/x-subrip; charset=utf-8", range);
    } else if (std::regex_match(path, m, webm)) {
        file = media->webm();
    } else if (std::regex_match(path, m, upload)) {
        // An error from the backend is passed on unchanged; only a 200 is served with ranges.
        Outgoing o = backend.uploadedFile(m[1]);
        if (o.status != 200) return send(res, o);
        return serveBytes(res, std::move(o.body), o.contentType, range);
    }
    // An address that fits no pattern and a file that Media could not supply look the same to the
    // client.
    if (!file) {
        res.status = 404;
        res.set_content(jsonMessage(404, "Not found"), "application/json");
        return;
    }
    if (fault) return serveFaulty(res, *file, *fault, range);
    serveFile(res, *file, range);
}

// ---------------------------------------------------------------------------------------------

namespace {
// Servers a program leaves running to its end (a test executable keeps one for all its tests)
// would still answer requests while the program's static objects are destroyed. They are
// stopped with the application object instead, before any static object goes.
struct LiveServers {
    // Guards both fields below.
    std::mutex mutex;
    std::set<Server *> servers;
    // True while the post routine is registered for the present application object, so that it is
    // not added once per server.
    bool stopsWithApplication = false;
};

LiveServers &liveServers() {
    static auto *live = new LiveServers;  // never destroyed: servers may outlive static objects
    return *live;
}

// Runs when the application object is destroyed. The list is copied so the lock is not held while
// stop() waits for a server's threads. The flag is cleared so that a server started under a later
// application object registers the routine again.
void stopLiveServers() {
    std::vector<Server *> servers;
    {
        std::lock_guard lock(liveServers().mutex);
        servers.assign(liveServers().servers.begin(), liveServers().servers.end());
        liveServers().stopsWithApplication = false;
    }
    for (Server *server : servers) server->stop();
}

void noteLive(Server *server) {
    LiveServers &live = liveServers();
    std::lock_guard lock(live.mutex);
    live.servers.insert(server);
    // Without an application object nothing is registered yet. The server is in the set all the
    // same, so a later start() that finds one covers it as well.
    if (!live.stopsWithApplication && QCoreApplication::instance()) {
        qAddPostRoutine(&stopLiveServers);
        live.stopsWithApplication = true;
    }
}

void noteGone(Server *server) {
    std::lock_guard lock(liveServers().mutex);
    liveServers().servers.erase(server);
}
}  // namespace

Server::Server() : d(std::make_unique<Impl>()) {}

// Leaves the set of live servers before stopping, so a later stopLiveServers() finds no pointer to
// a destroyed object.
Server::~Server() {
    noteGone(this);
    stop();
}

// Returns the bound port, or 0 when binding fails. A server that is already running keeps its port
// and folder, and the arguments are ignored.
int Server::start(int port, const std::string &dataDir) {
    if (running()) return d->port;
    // An earlier stop() left this set, and the waits for a hold or an unanswered request would end
    // at once.
    d->stopping = false;
    d->dataDir = dataDir.empty() ? defaultDataDir() : dataDir;
    std::error_code ec;
    std::filesystem::create_directories(d->dataDir, ec);
    d->media = std::make_unique<Media>(d->dataDir);
    d->backend.setUploadDir((std::filesystem::path(d->dataDir) / "uploads").string());

    auto &http = d->http;
    // The library asks for one queue per run of the listening loop and deletes it afterwards,
    // hence the plain new.
    http.new_task_queue = [] { return new ConnectionThreads; };
    http.set_read_timeout(5, 0);
    http.set_write_timeout(5, 0);
    http.set_pre_routing_handler([this](const httplib::Request &creq, httplib::Response &res) {
        // The request object is ours to adjust before its body is read: a multipart body is
        // kept whole (for the journal); ranges arrive renamed and are answered by the routes.
        auto &req = const_cast<httplib::Request &>(creq);
        t_requestStart = std::chrono::steady_clock::now();
        // For these methods the reading handler further down enforces the limit while the body
        // comes in, so they pass this check.
        const bool readsBody = req.method == "POST" || req.method == "PUT" || req.method == "PATCH" ||
                               req.method == "DELETE";
        if (!readsBody && (req.has_header("Transfer-Encoding") ||
                           contentLength(req) > d->bodyLimit.load())) {
            // The library would read such a body whole, whatever its size.
            t_closeAfterReply = true;
            res.status = 413;
            res.set_content(jsonMessage(413, "Request body too large"), "application/json");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (req.is_multipart_form_data()) {
            const std::string type = req.get_header_value("Content-Type");
            // The library's header map allows several values for one name, so the old type must be
            // erased before the new one is added.
            req.headers.erase("Content-Type");
            req.headers.emplace("Content-Type", kHeldType);
            req.headers.emplace(kOriginalType, type);
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Looked at once, here: a sink set while the server runs is not installed until the next
    // start().
    if (d->accessLog)
        http.set_logger([this](const httplib::Request &req, const httplib::Response &res) {
            d->accessLog(accessLogLine(req.method, req.path, res.status,
                                       std::chrono::steady_clock::now() - t_requestStart));
        });
    auto handler = [this](const httplib::Request &req, httplib::Response &res) { d->handle(req, res); };
    // Bodies are read here, not by the library, which keeps no bound on a chunked one.
    auto reading = [this](const httplib::Request &creq, httplib::Response &res, const httplib::ContentReader &read) {
        // Read once, so a limit changed during an upload does not change the rule for that
        // request.
        const size_t limit = d->bodyLimit.load();
        std::string body;
        // A declared length over the limit is refused before a byte of the body is read. A chunked
        // body declares none, counts as 0 here, and is measured as it arrives: with a limit of
        // 1000, a piece of 500 after 600 bytes stops the reading.
        bool tooLarge = contentLength(creq) > limit;
        const bool whole = !tooLarge && read([&](const char *data, size_t length) {
            if (body.size() + length > limit) {
                tooLarge = true;
                return false;
            }
            body.append(data, length);
            return true;
        });
        if (!whole) {
            // Unread body bytes may still be under way, so the connection cannot be used for
            // another request.
            t_closeAfterReply = true;
            const int status = tooLarge ? 413 : 400;
            res.status = status;
            res.set_content(jsonMessage(status, tooLarge ? "Request body too large" : "Incomplete request body"),
                            "application/json");
            return;
        }
        // handle() looks for the body in the request, where the library would have put it.
        const_cast<httplib::Request &>(creq).body = std::move(body);
        d->handle(creq, res);
    };
    // The pattern fits every path; choosing the answer is left to Impl::route. Methods with a body
    // are registered in both forms, so the request reaches handle() whichever way the library
    // dispatches it.
    http.Get(".*", handler);
    http.Post(".*", reading);
    http.Post(".*", handler);
    http.Put(".*", reading);
    http.Put(".*", handler);
    http.Delete(".*", reading);
    http.Delete(".*", handler);
    http.Patch(".*", reading);
    http.Patch(".*", handler);
    http.Options(".*", handler);

    // bind_to_port reports only success, so the requested port itself is the result, while port 0
    // lets the system choose a free one.
    const int bound = port == 0 ? http.bind_to_any_port("127.0.0.1")
                                : (http.bind_to_port("127.0.0.1", port) ? port : -1);
    // No thread has been started yet, so running() stays false and start() can be tried again.
    if (bound <= 0) return 0;
    // Must follow the bind, which creates the listening socket.
    http.widenBacklog();
    // Set before base() is used and before the first request can arrive, because the backend and
    // the routes build addresses from it.
    d->port = bound;
    d->backend.setBase(d->base());
    d->thread = std::thread([this] { d->http.listen_after_bind(); });
    // A stop() before the loop runs would hang its join: wait until it serves.
    while (!d->http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Reached only by a server that is really listening, so failed starts leave nothing to be
    // stopped later.
    noteLive(this);
    return bound;
}

// Call it before start(), which decides there whether to log at all.
void Server::setAccessLog(std::function<void(const std::string &line)> sink) { d->accessLog = std::move(sink); }

// Builds one line such as "GET /media/x.png 404 1.5 ms". A negative duration is shown as 0.0.
std::string accessLogLine(const std::string &method, const std::string &path, int status,
                          std::chrono::steady_clock::duration taken) {
    const double ms = std::chrono::duration<double, std::milli>(taken).count();
    char time[32];
    std::snprintf(time, sizeof time, "%.1f ms", ms < 0 ? 0.0 : ms);
    return method + " " + path + " " + std::to_string(status) + " " + time;
}

// Does nothing unless start() has succeeded, so calling it twice is harmless. Held and unanswered
// requests must be let go before the join: the server thread ends only when the connection threads
// have, and a blocked worker would keep it waiting.
void Server::stop() {
    if (!d->thread.joinable()) return;
    d->stopping = true;
    d->endHold();
    d->http.stop();
    d->thread.join();
}

// Needs both: the thread exists from start() until the join, while the library reports whether its
// loop is serving.
bool Server::running() const { return d->thread.joinable() && d->http.is_running(); }
// Keeps the last port after stop(), so it does not tell whether the server runs.
int Server::port() const { return d->port; }
std::string Server::baseUrl() const { return d->base(); }
std::string Server::apiRoot() const { return d->base() + kApiPrefix; }
std::string Server::dataDir() const { return d->dataDir; }

// Returns a copy, so the caller can look through it while requests keep coming in.
std::vector<JournalEntry> Server::journal() const {
    std::lock_guard lock(d->journalMutex);
    return {d->journal.begin(), d->journal.end()};
}

void Server::clearJournal() {
    std::lock_guard lock(d->journalMutex);
    d->journal.clear();
    // Has to go to 0 with the entries, or later requests would be dropped for bytes that are no
    // longer held.
    d->journalBytes = 0;
}

// Takes effect with the next request. A lower journal limit does not trim at once but when the
// next entry is recorded.
void Server::setLimits(const Limits &limits) {
    d->bodyLimit = limits.bodyBytes;
    d->journalLimit = limits.journalBytes;
    d->http.headTimeoutMs = limits.headTimeoutMs;
}

Limits Server::limits() const {
    return {.bodyBytes = d->bodyLimit.load(), .journalBytes = d->journalLimit.load(),
            .headTimeoutMs = d->http.headTimeoutMs.load()};
}

// Searches from the newest entry back. `path` takes the same forms as a fault key, so "*" gives
// the latest request of all.
std::optional<JournalEntry> Server::lastRequest(const std::string &path) const {
    std::lock_guard lock(d->journalMutex);
    for (auto it = d->journal.rbegin(); it != d->journal.rend(); ++it)
        if (matchesPath(path, it->path)) return *it;
    return std::nullopt;
}

// Oldest first, limited to what the journal still holds.
std::vector<JournalEntry> Server::requests(const std::string &path) const {
    std::lock_guard lock(d->journalMutex);
    std::vector<JournalEntry> out;
    for (const auto &e : d->journal)
        if (matchesPath(path, e.path)) out.push_back(e);
    return out;
}

// Entries trimmed from the journal or cleared no longer count.
int Server::requestCount(const std::string &path) const {
    std::lock_guard lock(d->journalMutex);
    return static_cast<int>(std::count_if(d->journal.begin(), d->journal.end(),
                                          [&](const JournalEntry &e) { return matchesPath(path, e.path); }));
}

void Server::setFault(const std::string &path, const Fault &fault) {
    std::lock_guard lock(d->faultMutex);
    // Replaces a fault with the same key, including its remaining count. The epoch does not move,
    // so a request already held unanswered goes on waiting.
    d->faults[path] = fault;
}

void Server::clearFault(const std::string &path) {
    std::lock_guard lock(d->faultMutex);
    // Removes the entry with exactly this key; the key is not used as a pattern here, so clearing
    // "*" leaves a fault for "/token" in place.
    d->faults.erase(path);
    // One epoch serves all faults, so this also ends the wait of requests held by a NoAnswer fault
    // under another key.
    ++d->faultEpoch;
}

void Server::clearFaults() {
    std::lock_guard lock(d->faultMutex);
    d->faults.clear();
    ++d->faultEpoch;
}

// Stops requests that reach handle() from now on; those already past that point finish as usual.
void Server::hold() {
    std::lock_guard lock(d->holdMutex);
    d->holding = true;
}

void Server::release() { d->endHold(); }

bool Server::held() const {
    std::lock_guard lock(d->holdMutex);
    return d->holding;
}

// Counts the requests blocked at this moment, not those held since hold() was called.
int Server::heldRequests() const {
    std::lock_guard lock(d->holdMutex);
    return d->waitingOnHold;
}

// Lets held requests go first, then empties backend, journal and faults. The limits, the access
// log and the listening server stay as they are.
void Server::reset() {
    d->endHold();
    d->backend.reset();
    clearJournal();
    clearFaults();
}

int Server::addUser(const UserSeed &seed) { return d->backend.addUser(seed); }
void Server::setSetting(const std::string &key, const std::string &value) { d->backend.setSetting(key, value); }
void Server::setDeviceLimit(int limit) { d->backend.setDeviceLimit(limit); }

int Server::addDevice(int userId, const DeviceSeed &seed) { return d->backend.addDevice(userId, seed); }
void Server::setBookmarks(int userId, const std::vector<int> &videoIds) { d->backend.setBookmarks(userId, videoIds); }
void Server::setParentalControl(int userId, const std::string &pin, int status) {
    d->backend.setParentalControl(userId, pin, status);
}

// Call it after start(): the token address in the file contains the port, which is 0 before that.
// It throws when the file cannot be written.
void Server::writePushCredentials(const std::string &path) const {
    const std::string text = d->backend.pushAuthority().serviceAccountJson(d->base() + "/token");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Output is buffered, so a full disk or a file that did not open may show only after the
    // flush.
    if (!out.flush()) throw std::runtime_error("cannot write the push credentials to " + path);
    // The file holds a private key: for its owner's eyes only.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

void Server::setPushTokenLifetime(std::chrono::seconds lifetime) {
    // Applies to tokens minted from now on.
    d->backend.pushAuthority().setTokenLifetime(lifetime);
}

// Includes expired tokens and those made by issuePushToken().
int Server::pushTokensMinted() const { return d->backend.pushAuthority().minted(); }

std::string Server::issuePushToken() { return d->backend.pushAuthority().issue(); }
void Server::setCountry(const std::string &code) { d->backend.setCountry(code); }
std::string Server::stateJson() const { return d->backend.stateJson(); }

// The same folder in each run, so media made earlier can be found again.
std::string Server::defaultDataDir() {
    return (std::filesystem::temp_directory_path() / "velmora-standin").string();
}

bool Server::prepareVideos() {
    // Can be called before start(), in which case the default folder is used. start() makes a
    // Media of its own later, so pass it the same folder if these files are to be used.
    if (!d->media) d->media = std::make_unique<Media>(d->dataDir.empty() ? defaultDataDir() : d->dataDir);
    return d->media->prepareVideos();
}

}  // namespace standin
