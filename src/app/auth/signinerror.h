#pragma once
#include <QString>
#include <stdexcept>

namespace auth {

// A sign-in flow that ended without an account: the viewer closed the window, no web view,
// an answer that does not belong to this request or carries no token. what() is the text the
// sign-in page shows; it never holds a token, an address with one, or an e-mail.
class SignInError : public std::runtime_error {
public:
    explicit SignInError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

}  // namespace auth
