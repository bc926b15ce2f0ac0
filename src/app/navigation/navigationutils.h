#pragma once
// The shared navigation routines: how a screen opens a title's details, the sign-in page, the
// plans, the rent checkout, the rented titles, the main frame and the dialogs of the browser
// layout, and the content-access gate that every playback start runs first.
//
// `context` is the calling page, or any object inside it (its state, one of its items). Before a
// routine opens anything it checks that this page is still shown; when it is not, it opens
// nothing and completes with no result.
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace Utils {

// Opens the details page of the title (see detailsroute.h) on top of the calling page, with its
// holder's loading flag raised first; completes when that page closes, or at once when the
// title has no details page. `newpage` is the browser route's page word, not read here.
QCoro::Task<> openDetails(QObject *context, QString newpage, qint64 subVideoType, qint64 typeId,
                          qint64 videoId, qint64 videoType);
// As openDetails, but the details page takes the calling page's place in the stack.
QCoro::Task<> openDetailsWithReplace(QObject *context, QString newpage, qint64 subVideoType,
                                     qint64 typeId, qint64 videoId, qint64 videoType);

// The content-access gate: true when the title may play now. Otherwise false, after starting
// the page that can make it playable (sign-in, plans or the rent checkout), without waiting
// for it. A flag counts only when it is exactly 1. `pageText` is not read; the eight texts go
// to the rent checkout as they are.
QCoro::Task<bool> checkSubsRentLogin(QObject *context, qint64 isBuy, qint64 isPremium,
                                     qint64 isRent, QString pageText, QString producerId,
                                     qint64 rentBuy, QString price, QString productPackage,
                                     QString subVideoType, QString typeId, QString title,
                                     QString videoType, QString videoId);

// Whether the content-access gate would send the viewer to sign in for a title with these flags.
bool gateAsksSignIn(qint64 isPremium, qint64 isRent);

// True when someone is signed in; otherwise starts the sign-in page and answers false.
bool checkLoginUser(QObject *context);

// Where a successful sign-in leaves the viewer: the main frame, as the only page, or back on
// the page that asked for it (the sign-in page then closes with true).
enum class AfterSignIn { MainFrame, BackToPage };

// The sign-in page; completes with its result when it closes.
QCoro::Task<QVariant> openLogin(QObject *context, AfterSignIn after = AfterSignIn::MainFrame);
// The plans page, or the current-plan page for a viewer whose profile holds a plan; the plans
// page's result.
QCoro::Task<QVariant> openSubscription(QObject *context);
// The current-plan page; completes when it closes.
QCoro::Task<> openMySubscription(QObject *context);
// The rent checkout of a title; true after a paid rental. `pageText` is not read.
QCoro::Task<QVariant> paymentForRent(QObject *context, QString pageText, QString producerId,
                                     QString price, QString productPackage, QString subVideoType,
                                     QString typeId, QString title, QString videoType,
                                     QString videoId);
// The rented titles; completes at once.
QCoro::Task<> openRentPurchase(QObject *context);
// Makes the main frame the only page.
QCoro::Task<> redirectToMainPage(QObject *context);
// The dialog of the browser layout chosen by `dialogType`, over the current page; a tap outside
// does not close it. "loginsocial" slides up, every other type shows without movement.
QCoro::Task<QVariant> openWebDialog(QObject *context, QString dialogType, QString text);
// Any page by name; its result.
QCoro::Task<QVariant> pushWebPage(QObject *context, QString page, QVariantMap args = {});
// Closes the current page when there is one below it.
void exitPage(QObject *context);

}  // namespace Utils
