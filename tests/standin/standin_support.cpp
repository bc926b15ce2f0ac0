/*
 * Starts one server for the whole test program and wraps the HTTP calls to it. Each call helper
 * makes a new client for the port that server() reports, so the first call also starts the server
 * if nothing has before. The httplib result then becomes a plain Reply; a call that got no answer
 * gives status 0 and an empty body instead of an error.
 */
#include "standin_support.h"

#include <QDir>

#include "common/testsupport.h"

namespace standintest {

standin::Server &server() {
    // The static is set up once, even when several threads arrive together. The server is not
    // deleted, so no destructor runs for it at exit.
    static standin::Server *s = [] {
        auto *created = new standin::Server;
        const QString dir = testsupport::testHome() + QStringLiteral("/standin");
        QDir().mkpath(dir);
        created->start(0, dir.toStdString());
        return created;
    }();
    return *s;
}

std::string Reply::header(const std::string &name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

namespace {
httplib::Client client() {
    httplib::Client c("127.0.0.1", server().port());
    // Media are made on their first request (a WebM clip is encoded then): on two loaded cores
    // that took longer than 30 s.
    c.set_read_timeout(120, 0);
    return c;
}
Reply from(const httplib::Result &r) {
    Reply out;
    if (!r) return out;
    out.status = r->status;
    out.body = r->body;
    out.headers = r->headers;
    return out;
}
const std::string kRoot = "/admin_panel/public/api/";
}  // namespace

Reply postRaw(const std::string &word, const std::string &jsonBody) {
    auto c = client();
    return from(c.Post((kRoot + word).c_str(), jsonBody, "application/json"));
}
Reply post(const std::string &word, const Json &body) { return postRaw(word, body.dump()); }
Reply postEmpty(const std::string &word) {
    auto c = client();
    return from(c.Post((kRoot + word).c_str()));
}
Reply postForm(const std::string &path, const httplib::Params &form) {
    auto c = client();
    return from(c.Post(path.c_str(), form));
}
Reply postMultipart(const std::string &path, const httplib::MultipartFormDataItems &items) {
    auto c = client();
    return from(c.Post(path.c_str(), items));
}
Reply get(const std::string &path, const httplib::Headers &headers) {
    auto c = client();
    return from(c.Get(path.c_str(), headers));
}

}  // namespace standintest
