#pragma once
#include <QString>

namespace Utils {

// Replaces the snack bar on screen with one of `kind` ("fail", "warning", "info", "success";
// any other kind is the neutral look) shown for two seconds. With `translate` the message is an
// interface-text key.
void showSnackbar(const QString &kind, const QString &message, bool translate);

// A short message at the top of the window.
void showToast(const QString &message);
// The same with a second line under the message that says more: the text of an interface-text key.
void showToast(const QString &message, const QString &detailKey);

}  // namespace Utils
