#pragma once
// Sharing a title (the share sheet and its link) and opening outside addresses.
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

#include "model/sharemodel.h"

namespace Utils {

// "https://<share-link host>/<newpage>/<videotype>/<typeid>/<videoid>", then "/<subvideotype>"
// unless it is 0. The client's deep-link handling reads the path back.
QString shareLink(const ShareModel &model);
// The greeting with the title as it stands, the application's name and the link.
QString shareText(const ShareModel &model);

// The share sheet's rows in order: {"icon", "label"} (label: an interface-text key).
QVariantList shareRows();
// One row of the share sheet, without its action.
QVariantMap buildDialogItems(const QString &icon, const QString &label);

// Shows the share sheet over the calling page and returns at once. The sheet closes with the
// row tapped; the row's action then runs for the calling page: a text message, the system
// share, or a copy of the whole share text to the clipboard with a "link_copied" snack bar
// (while the calling page is still shown).
void openShareDialog(QObject *context, const ShareModel &model);

// Hands `text` to the system share with the subject "Velmora"; a failure to start is logged.
void shareApp(const QString &text);
// Opens an address outside the application (only the schemes the URL launcher allows). Fails
// with "Could not launch <address>" when it cannot.
QCoro::Task<> redirectToUrl(QString address);
// Opens `url` outside the application without holding the caller up; when it could not be
// opened and `context` still exists, `failed` runs (it tells the viewer).
void launchOrTell(QObject *context, const QUrl &url, std::function<void()> failed);
// The store page of the iOS app.
QCoro::Task<> redirectToStore();

}  // namespace Utils
