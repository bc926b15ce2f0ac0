#pragma once
#include <QString>
#include <stdexcept>
#include <string>

namespace core {

// A request that gave the caller nothing it can use: no reply, or a reply it cannot read. Call
// sites that recover from a failed request catch this, so an unreadable reply (a captive
// portal's page, a server's error page, JSON of other kinds) takes the same path as a lost one.
class RequestFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A request that did not produce a usable HTTP reply: connection, time-out, TLS,
// or a status outside 2xx.
class TransportError : public RequestFailure {
public:
    explicit TransportError(const QString &message, int httpStatus = 0)
        : RequestFailure(message.toStdString()), m_httpStatus(httpStatus) {}
    // 0 when no HTTP status was received at all.
    int httpStatus() const { return m_httpStatus; }

private:
    int m_httpStatus;
};

// The largest reply body the client reads: far above any page of the catalogue, far below what
// would strain memory. A larger reply is a format failure.
inline constexpr qsizetype kMaxReplyBytes = 16 * 1024 * 1024;

// A reply whose JSON does not have the kinds its reader expects.
class FormatError : public RequestFailure {
public:
    explicit FormatError(std::string message, std::string path = {})
        : RequestFailure(message), m_message(std::move(message)), m_path(std::move(path)) {
        rebuild();
    }
    const char *what() const noexcept override { return m_full.c_str(); }
    const std::string &path() const { return m_path; }
    const std::string &reason() const { return m_message; }

    // Readers of enclosing records add their key or list index as the error travels up.
    void prependKey(std::string_view key) {
        m_path = m_path.empty() || m_path.front() == '['
                     ? std::string(key) + m_path
                     : std::string(key) + "." + m_path;
        rebuild();
    }
    void prependIndex(size_t index) {
        m_path = "[" + std::to_string(index) + "]" + (m_path.empty() || m_path.front() == '[' ? "" : ".") + m_path;
        rebuild();
    }

private:
    void rebuild() { m_full = m_path.empty() ? m_message : m_path + ": " + m_message; }
    std::string m_message;
    std::string m_path;
    std::string m_full;
};

}  // namespace core
