/*
 * Builds the link and text for sharing a title, runs the share sheet and opens addresses in
 * outside programs. openShareDialog() spawns runShareSheet(), which waits for the sheet and
 * compares its result with the same constants that shareRows() uses as labels. redirectToUrl()
 * reports a failed launch by exception, launchOrTell() by callback.
 */
#include "utils/shareutils.h"

#include <QUrl>
#include <stdexcept>

#include "core/task.h"
#include "core/trace.h"
#include "platform/clipboard.h"
#include "platform/platformservices.h"
#include "platform/share.h"
#include "platform/urllauncher.h"
#include "utils/constant.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"
#include "utils/snackbarutils.h"

namespace Utils {

namespace {

// Each string is both a row's label and the result the sheet is expected to return for it. The
// labels are interface-text keys, so a renamed one needs its catalogue entry too.
const QString kSms = QStringLiteral("sms");
const QString kInstagram = QStringLiteral("instagram_stories");
const QString kCopyLink = QStringLiteral("copy_link");
const QString kMore = QStringLiteral("more");

// The model is taken by value and the page as a QPointer, because the coroutine outlives the
// caller's frame and the page may be destroyed while the sheet is open.
QCoro::Task<> runShareSheet(QPointer<QObject> context, ShareModel model) {
    const QVariant chosen = co_await Navigator::instance().showBottomSheet(
        QStringLiteral("ShareSheet"),
        {{QStringLiteral("title"), model.videotitle}, {QStringLiteral("rows"), shareRows()}});
    // The sheet has closed; what was chosen happens for the page that opened it.
    const QString row = chosen.toString();
    // A result that names no row, such as the empty string from an invalid QVariant, matches no
    // branch below and nothing is shared.
    const QString text = shareText(model);
    bool copy = row == kCopyLink;
    if (row == kSms) {
        try {
            co_await redirectToUrl(QStringLiteral("sms:&body=") + QString::fromLatin1(QUrl::toPercentEncoding(text)));
        } catch (const std::exception &error) {
            // No program takes text messages here: the text is not lost, it goes to the clipboard.
            TRACE("share by message failed", QString::fromUtf8(error.what()));
            copy = true;
        }
    } else if (row == kInstagram || row == kMore) {
        shareApp(text);
    }
    if (copy) {
        platform::PlatformServices::clipboard().setText(text);
        // The text is copied even when the page has gone; the snack bar is what needs the page.
        if (PageGuard(context)) showSnackbar(QString(), QStringLiteral("link_copied"), true);
    }
}

}  // namespace

// Each later arg() fills the lowest marker left, so the call order is the path order. With newpage
// "detail", videotype 2, typeid_ 5, videoid 31 and subvideotype 1 the path is /detail/2/5/31/1;
// with subvideotype 0 it ends at 31.
QString shareLink(const ShareModel &model) {
    QString link = QStringLiteral("https://%1/%2/%3/%4/%5")
                       .arg(Constant::deeplinkDomain(), model.newpage)
                       .arg(model.videotype)
                       .arg(model.typeid_)
                       .arg(model.videoid);
    if (model.subvideotype != 0) link += QStringLiteral("/%1").arg(model.subvideotype);
    return link;
}

QString shareText(const ShareModel &model) {
    return QStringLiteral("Hey! I'm watching ") + model.videotitle + QStringLiteral(". Check it out now on ") +
           Constant::appName + QStringLiteral("! \n\n") + shareLink(model);
}

QVariantMap buildDialogItems(const QString &icon, const QString &label) {
    return {{QStringLiteral("icon"), icon}, {QStringLiteral("label"), label}};
}

QVariantList shareRows() {
    return {buildDialogItems(QStringLiteral("ic_sms.png"), kSms),
            buildDialogItems(QStringLiteral("ic_insta.png"), kInstagram),
            buildDialogItems(QStringLiteral("ic_link.png"), kCopyLink),
            buildDialogItems(QStringLiteral("ic_dots_h.png"), kMore)};
}

void openShareDialog(QObject *context, const ShareModel &model) {
    TRACE("openShareDialog newpage", model.newpage);
    TRACE("openShareDialog link", shareLink(model));
    if (!PageGuard(context)) return;
    core::spawn(runShareSheet(context, model), "openShareDialog");
}

void shareApp(const QString &text) {
    try {
        platform::PlatformServices::share().share(text, QStringLiteral("Velmora"));
    } catch (const std::exception &error) {
        TRACE("shareApp failed", QString::fromUtf8(error.what()));
    }
}

QCoro::Task<> redirectToUrl(QString address) {
    TRACE("redirectToUrl", address);
    const QUrl url(address);
    // An invalid address short-circuits to false and is not handed to the launcher.
    const bool opened = url.isValid() && co_await platform::PlatformServices::urlLauncher().launchAndConfirm(url);
    if (!opened) throw std::runtime_error(("Could not launch " + address).toStdString());
}

void launchOrTell(QObject *context, const QUrl &url, std::function<void()> failed) {
    // The lambda takes parameters instead of captures: parameters are kept in the coroutine's
    // frame, while the closure itself is gone once this statement ends.
    core::spawn(
        [](QPointer<QObject> caller, QUrl address, std::function<void()> tell) -> QCoro::Task<> {
            const bool opened = co_await platform::PlatformServices::urlLauncher().launchAndConfirm(address);
            // caller turns null when the page is destroyed, so tell() cannot run for a dead page.
            // A null context silences the failure as well.
            if (!opened && caller) tell();
        }(context, url, std::move(failed)),
        "launchOrTell");
}

QCoro::Task<> redirectToStore() {
    co_await redirectToUrl(QStringLiteral("https://apps.apple.com/app/id") + Constant::appleAppId);
}

}  // namespace Utils
