// Every holder operation, family by family, against HTTP 500, a body that is not JSON and a
// status-400 reply (see faulttable.h for what each case asserts).
#include <QCoro/QCoroTask>

#include "faulttable.h"
#include "provider/clipsprovider.h"
#include "provider/generalprovider.h"
#include "provider/holders.h"
#include "provider/homeprovider.h"
#include "provider/myspaceprovider.h"
#include "provider/paymentprovider.h"
#include "provider/playerprovider.h"
#include "provider/profileprovider.h"
#include "provider/purchaselistprovider.h"
#include "provider/showdetailsprovider.h"
#include "provider/subhistoryprovider.h"
#include "provider/videobyidprovider.h"

using namespace faults;

namespace {

// The paging fields of a paged holder, with its accumulated list.
template <class R>
Json pagedRest(const PagedHolder *holder, const QList<R> &list) {
    // An unset paging field becomes JSON null, which differs from 0 and from false. A fault that
    // turned an unset morePage into false would therefore show up in the comparison.
    return Json{{"list", listJson(list)},
                {"currentPage", holder->currentPage() ? Json(*holder->currentPage()) : Json()},
                {"totalPage", holder->totalPage() ? Json(*holder->totalPage()) : Json()},
                {"morePage", holder->morePage() ? Json(*holder->morePage()) : Json()}};
}

// Neither entry has a prepare step, so each lookup first succeeds once and the fault then meets a
// filled model. HTTP 500 and the malformed body must leave that first reply in place.
TEST_F(HolderFaults, HomeLookupLists) {
    // The holder is looked up inside the lambda at each call, because the holders are reset before
    // each case and a pointer taken once here could outlive its object.
    const auto flags = [] { return raisedOf({{"loading", Holders::home()->loading()}}); };
    runOperations({
        {.name = "getChannel",
         .word = "get_channel",
         .run = [] { return Holders::home()->getChannel(); },
         .raisedFlags = flags,
         .envelope = [] { return rec::writeJson(Holders::home()->channelModel()); }},
        {.name = "getGenres",
         .word = "get_category",
         .run = [] { return Holders::home()->getGenres(); },
         .raisedFlags = flags,
         .envelope = [] { return rec::writeJson(Holders::home()->genresModel()); }},
    });
}

TEST_F(HolderFaults, GeneralSignIns) {
    // Both flags are checked for both operations, so a sign-in that leaves the other one's flag
    // raised is caught too.
    const auto flags = [] {
        return raisedOf({{"loading", Holders::general()->loading()}, {"loadingOTP", Holders::general()->loadingOTP()}});
    };
    runOperations({
        {.name = "loginWithSocial",
         .word = "login",
         .run =
             [] {
                 // The same arguments are sent twice in a case: first without a fault, to fill the
                 // model, then with it.
                 return Holders::general()->loginWithSocial(QStringLiteral("free@velmora.example"),
                                                            QStringLiteral("Free Viewer"), QStringLiteral("2"),
                                                            QStringLiteral("3"), QStringLiteral("tok-1"));
             },
         .raisedFlags = flags,
         .envelope = [] { return rec::writeJson(Holders::general()->loginSocialModel()); }},
        {.name = "loginWithOTP",
         .word = "login",
         .run = [] { return Holders::general()->loginWithOTP(QStringLiteral("+15550100"), QStringLiteral("tok-2")); },
         .raisedFlags = flags,
         .envelope = [] { return rec::writeJson(Holders::general()->loginOTPModel()); }},
    });
}

// Page 1 is loaded without a fault and page 2 meets it. After HTTP 500 the envelope must be empty,
// while the accumulated list and the paging fields still describe page 1.
TEST_F(HolderFaults, ListsById) {
    const auto flags = [] {
        return raisedOf({{"loading", Holders::videoByID()->loading()}, {"loadMore", Holders::videoByID()->loadMore()}});
    };
    // Both operations store their reply in this one model and their records in one list, so they
    // can share these readers.
    const auto envelope = [] { return rec::writeJson(Holders::videoByID()->contentByIdModel()); };
    const auto rest = [] { return pagedRest(Holders::videoByID(), Holders::videoByID()->contentList()); };
    // A further page, as the screen asks for it after the first.
    runOperations({
        {.name = "getVideoByCategory page 2",
         .word = "content_by_category",
         .run =
             [] {
                 // The caller raises this flag, as the screen does, and the operation has to lower
                 // it even when it fails. If it did not, the flags would read "loadMore" instead
                 // of an empty list.
                 Holders::videoByID()->setLoadMore(true);
                 return Holders::videoByID()->getVideoByCategory(rec::Json(1), 2);
             },
         .raisedFlags = flags,
         .envelope = envelope,
         .emptiedFirst = true,
         .rest = rest,
         .prepare = [] { return Holders::videoByID()->getVideoByCategory(rec::Json(1), 1); }},
        {.name = "getVideoByCast page 2",
         .word = "content_by_cast",
         .run =
             [] {
                 // The flag is raised inside run, not in prepare, so that it is up only for the
                 // request that meets the fault.
                 Holders::videoByID()->setLoadMore(true);
                 return Holders::videoByID()->getVideoByCast(1, 2);
             },
         .raisedFlags = flags,
         .envelope = envelope,
         .emptiedFirst = true,
         .rest = rest,
         .prepare = [] { return Holders::videoByID()->getVideoByCast(1, 1); }},
    });
}

// Two paged histories and five payment calls, which makes 21 cases with the three faults. The
// histories compare list and paging as well, the payment calls only their envelope and flags.
TEST_F(HolderFaults, SubscriptionPaymentAndRent) {
    // Shared by the five payment calls, so a coupon request that left payLoading raised would fail
    // just as one that left couponLoading raised.
    const auto paymentFlags = [] {
        PaymentProvider *p = Holders::payment();
        return raisedOf({{"loading", p->loading()}, {"couponLoading", p->couponLoading()}, {"payLoading", p->payLoading()}});
    };
    runOperations({
        {.name = "getSubscriptionList page 2",
         .word = "get_transaction_list",
         .run =
             [] {
                 // This history has its own holder and its own load-more flag, raised here because
                 // the request for page 2 is expected to find it up and leave it lowered.
                 Holders::subHistory()->setLoadMore(true);
                 return Holders::subHistory()->getSubscriptionList(2);
             },
         .raisedFlags = [] { return raisedOf({{"loading", Holders::subHistory()->loading()},
                                              {"loadMore", Holders::subHistory()->loadMore()}}); },
         .envelope = [] { return rec::writeJson(Holders::subHistory()->historyModel()); },
         .emptiedFirst = true,
         .rest = [] { return pagedRest(Holders::subHistory(), Holders::subHistory()->historyDataList()); },
         .prepare = [] { return Holders::subHistory()->getSubscriptionList(1); }},
        {.name = "getUserRentVideoList page 2",
         .word = "user_rent_content_list",
         .run =
             [] {
                 // Flags, envelope and list must all be read from the holder that runs the
                 // request. Reading another holder would compare untouched data and pass without
                 // testing anything.
                 Holders::purchaselist()->setLoadMore(true);
                 return Holders::purchaselist()->getUserRentVideoList(2);
             },
         .raisedFlags = [] { return raisedOf({{"loading", Holders::purchaselist()->loading()},
                                              {"loadMore", Holders::purchaselist()->loadMore()}}); },
         .envelope = [] { return rec::writeJson(Holders::purchaselist()->rentModel()); },
         .emptiedFirst = true,
         .rest = [] { return pagedRest(Holders::purchaselist(), Holders::purchaselist()->rentList()); },
         .prepare = [] { return Holders::purchaselist()->getUserRentVideoList(1); }},
        {.name = "getPaymentOption",
         .word = "get_payment_option",
         .run = [] { return Holders::payment()->getPaymentOption(); },
         .raisedFlags = paymentFlags,
         .envelope = [] { return rec::writeJson(Holders::payment()->paymentOptionModel()); },
         .refusalFailsToDecode = true},
        {.name = "applyPackageCouponCode",
         .word = "apply_coupon",
         .run =
             [] { return Holders::payment()->applyPackageCouponCode(QStringLiteral("WELCOME10"), QStringLiteral("2")); },
         .raisedFlags = paymentFlags,
         .envelope = [] { return rec::writeJson(Holders::payment()->couponModel()); }},
        {.name = "applyRentCouponCode",
         .word = "apply_coupon",
         .run =
             [] {
                 // Shares the path and the model with the package coupon above. The reset before
                 // each case keeps one coupon's reply from standing in for the other's.
                 return Holders::payment()->applyRentCouponCode(QStringLiteral("HALFRENT"), QStringLiteral("9"),
                                                                QStringLiteral("1"), QStringLiteral("1"),
                                                                QStringLiteral("3.99"));
             },
         .raisedFlags = paymentFlags,
         .envelope = [] { return rec::writeJson(Holders::payment()->couponModel()); }},
        {.name = "addTransaction",
         .word = "add_transaction",
         .run =
             [] {
                 // The unfaulted first run and the faulted one send the same order text. The
                 // second must leave the first reply held after HTTP 500 or a malformed body.
                 return Holders::payment()->addTransaction(QStringLiteral("2"), rec::Json("Standard"),
                                                           QStringLiteral("4.99"), QStringLiteral("order-1"),
                                                           std::nullopt);
             },
         .raisedFlags = paymentFlags,
         .envelope = [] { return rec::writeJson(Holders::payment()->successModel()); }},
        {.name = "addRentTransaction",
         .word = "add_rent_transaction",
         .run =
             [] {
                 // Uses a different path from addTransaction but the same model for its reply, so
                 // a fault on one path cannot be met by the other entry.
                 return Holders::payment()->addRentTransaction(
                     QStringLiteral("1"), QStringLiteral("15"), QStringLiteral("3.99"), QStringLiteral("1"),
                     QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("order-2"), rec::Json("A title"),
                     std::nullopt);
             },
         .raisedFlags = paymentFlags,
         .envelope = [] { return rec::writeJson(Holders::payment()->successModel()); }},
    });
}

// Loads the record that the toggle below changes; 101 must match the id given to the tap. Awaiting
// the call lets a failure here surface as a failed preparation.
QCoro::Task<> loadShow() { co_await Holders::showDetails()->getContentDetails(2, 2, 101, 0, true); }

// Both fields are compared together, so putting back only one of them fails: a record that showed
// 0 and 12 must show exactly that again, not 0 and 13. A missing field becomes null, not 0.
Json shownLike(const contentdetailmodel::Result &r) {
    return Json{{"is_user_like", r.isUserLike ? Json(*r.isUserLike) : Json()},
                {"total_like", r.totalLike ? Json(*r.totalLike) : Json()}};
}

// The same request is tested twice: awaited directly, where the failure reaches the caller, and
// through the optimistic tap, where it ends in a snack bar.
TEST_F(HolderFaults, ShowDetailsLike) {
    // With no prepare step, one like is sent successfully before the faulted one, so successModel
    // already holds a reply to be kept.
    runOperations({
        {.name = "addRemoveLike",
         .word = "/api/add_remove_like",
         .run = [] { return Holders::showDetails()->addRemoveLike(0, 2, 101); },
         .raisedFlags = [] { return raisedOf({{"loading", Holders::showDetails()->loading()}}); },
         .envelope = [] { return rec::writeJson(Holders::showDetails()->successModel()); }},
    });
    // The arguments differ in order from the call above: addRemoveLike takes 2 then 101,
    // setLikeDislike takes 101 then 2. Reading the first result relies on loadShow having filled
    // the list, since first() needs at least one entry.
    runToggles({
        {.name = "the like of a show",
         .word = "/api/add_remove_like",
         .prepare = loadShow,
         .tap = [] { Holders::showDetails()->setLikeDislike(0, 101, 2); },
         .shown = [] { return shownLike(Holders::showDetails()->contentDetailModel().result.first()); },
         .failKey = "like_update_failed"},
    });
}

// Both calls only report something to the backend, so the cases look at the held reply and the
// flag and compare no list.
TEST_F(HolderFaults, PlayerCounts) {
    const auto flags = [] { return raisedOf({{"loading", Holders::player()->loading()}}); };
    runOperations({
        {.name = "addVideoView",
         .word = "add_video_view",
         .run =
             [] {
                 // This reply is kept in viewModel, whereas the next entry's goes to successModel,
                 // so the two envelopes are not interchangeable.
                 return Holders::player()->addVideoView(QStringLiteral("101"), QStringLiteral("2"), QStringLiteral("0"),
                                                        QStringLiteral("1002"));
             },
         .raisedFlags = flags,
         .envelope = [] { return rec::writeJson(Holders::player()->viewModel()); }},
        {.name = "addToContinue",
         .word = "add_continue_watching",
         .run =
             [] {
                 return Holders::player()->addToContinue(QStringLiteral("7"), QStringLiteral("0"), QStringLiteral("1"),
                                                         QStringLiteral("0"), QStringLiteral("754000"));
             },
         .raisedFlags = flags,
         .envelope = [] { return rec::writeJson(Holders::player()->successModel()); }},
    });
}

// Page 1 is the state that both the page 2 request and the edit must leave intact.
QCoro::Task<> loadComments() { co_await Holders::clips()->getComments(203, 8, 1); }

// The comments have to come first: the reply request takes its id from the last loaded comment,
// and last() on an empty list is not allowed. The id is dereferenced unchecked, so that comment
// must have one.
QCoro::Task<> loadCommentsAndReplies() {
    co_await Holders::clips()->getComments(203, 8, 1);
    co_await Holders::clips()->getReplyComments(*Holders::clips()->commentList().last().id, 1);
}

// Fills the list whose first clip the toggle reads and taps.
QCoro::Task<> loadFeed() { co_await Holders::clips()->getAllShorts(0, 1); }

// Five operations and one toggle on a single holder. They differ in what they start from: two run
// once unaided, three load comments first.
TEST_F(HolderFaults, Clips) {
    // All nine flags are checked after each operation, whichever of them it uses, so one raised by
    // a neighbouring step and left up is noticed.
    const auto flags = [] {
        ClipsProvider *c = Holders::clips();
        return raisedOf({{"loading", c->loading()},
                         {"commentLoading", c->commentLoading()},
                         {"replyLoading", c->replyLoading()},
                         {"epiLoading", c->epiLoading()},
                         {"sendingComment", c->sendingComment()},
                         {"sendingEdited", c->sendingEdited()},
                         {"loadMore", c->loadMore()},
                         {"commentLoadMore", c->commentLoadMore()},
                         {"replyLoadMore", c->replyLoadMore()}});
    };
    // Serves both the page 2 request and the edit. The two pairs each start with a string, so the
    // JSON library builds an object with the keys "list" and "page".
    const auto comments = [] {
        const ClipsProvider *c = Holders::clips();
        return Json{{"list", listJson(c->commentList())},
                    {"page", c->commentPage() ? Json(*c->commentPage()) : Json()}};
    };
    // Of these only addViewCount is marked as emptying its envelope first. After HTTP 500 on page
    // 2 of the comments, commentModel must therefore still hold the page 1 reply, unlike the paged
    // lists by id.
    runOperations({
        {.name = "getShortsDetails",
         .word = "content_detail",
         .run = [] { return Holders::clips()->getShortsDetails(1, 8, 201, 0); },
         .raisedFlags = flags,
         .envelope = [] { return rec::writeJson(Holders::clips()->contentDetailModel()); }},
        {.name = "addViewCount",
         .word = "add_video_view",
         .run = [] { return Holders::clips()->addViewCount(201, 8, 5001); },
         .raisedFlags = flags,
         .envelope = [] { return rec::writeJson(Holders::clips()->successModel()); },
         .emptiedFirst = true},
        {.name = "getComments page 2",
         .word = "get_comment",
         .run =
             [] {
                 // Comments have a load-more flag of their own, apart from the ones for the feed
                 // and the replies, and the failed request has to lower it.
                 Holders::clips()->setCommentLoadMore(true);
                 return Holders::clips()->getComments(203, 8, 2);
             },
         .raisedFlags = flags,
         .envelope = [] { return rec::writeJson(Holders::clips()->commentModel()); },
         .rest = comments,
         .prepare = loadComments},
        {.name = "getReplyComments page 2",
         .word = "get_replay_comment",
         .run =
             [] {
                 Holders::clips()->setReplyLoadMore(true);
                 // Takes the id from the same last comment that the preparation loaded replies
                 // for, so page 2 continues that thread and the held replies are the ones at risk.
                 return Holders::clips()->getReplyComments(*Holders::clips()->commentList().last().id, 2);
             },
         .raisedFlags = flags,
         .envelope = [] { return rec::writeJson(Holders::clips()->replyModel()); },
         .rest = [] { return listJson(Holders::clips()->replyList()); },
         .prepare = loadCommentsAndReplies},
        {.name = "editComments",
         .word = "edit_comment",
         .run =
             [] {
                 ClipsProvider *c = Holders::clips();
                 // Index 0 here, index 0 in the next call and the id of the first comment all
                 // point at one row, and they must stay in step.
                 c->wantToEditedComment(true, 0);
                 // The preparation loads comments but sends no edit, so the envelope starts as a
                 // fresh holder has it. Comparing the list then shows that no fault, not even a
                 // 400 reply, left the text "edited" in the row.
                 return c->editComments(0, 203, 8, QStringLiteral("edited"), *c->commentList().first().id);
             },
         .raisedFlags = flags,
         .envelope = [] { return rec::writeJson(Holders::clips()->successModel()); },
         .rest = comments,
         .prepare = loadComments},
    });
    runToggles({
        {.name = "the like of a clip",
         .word = "/api/add_remove_like",
         .prepare = loadFeed,
         .tap =
             [] {
                 // The id and type come from the loaded clip, so no clip id is fixed here. The
                 // feed must not be empty and the clip needs an id, while a missing type is sent
                 // as 0.
                 const clipsmodel::Result &clip = Holders::clips()->shortsList().first();
                 Holders::clips()->setLikeDislike(0, *clip.id, clip.videoType.value_or(0));
             },
         .shown =
             [] {
                 // The clip is fetched again at each call, so the three snapshots (before the tap,
                 // right after it and after the failure) each read the current row. Its record
                 // type differs from the one shownLike takes.
                 const clipsmodel::Result &clip = Holders::clips()->shortsList().first();
                 return Json{{"is_user_like", clip.isUserLike ? Json(*clip.isUserLike) : Json()},
                             {"total_like", clip.totalLike ? Json(*clip.totalLike) : Json()}};
             },
         .failKey = "like_update_failed"},
    });
}

// Covers two holders: five operations on the profile and two on the space lists, 21 cases in all.
TEST_F(HolderFaults, Account) {
    // The four flags are read together after each profile operation, so a failed update that left
    // logoutLoading raised would be reported by name.
    const auto profileFlags = [] {
        ProfileProvider *p = Holders::profile();
        return raisedOf({{"loading", p->loading()},
                         {"updateLoading", p->updateLoading()},
                         {"logoutLoading", p->logoutLoading()},
                         {"pcLoading", p->pcLoading()}});
    };
    // Both space lists are watched through this single flag.
    const auto spaceFlags = [] { return raisedOf({{"updateLoading", Holders::mySpace()->updateLoading()}}); };
    // getProfile is the one entry here that ignores a refusal, so its model must equal the
    // snapshot after all three faults. The others must hold the 400 reply.
    runOperations({
        {.name = "getProfile",
         .word = "get_profile",
         .run = [] { return Holders::profile()->getProfile(nullptr); },
         .raisedFlags = profileFlags,
         .envelope = [] { return rec::writeJson(Holders::profile()->profileModel()); },
         .refusalKeepsHeld = true},
        {.name = "getDeviceSyncList",
         .word = "get_device_sync_list",
         .run = [] { return Holders::profile()->getDeviceSyncList(); },
         .raisedFlags = profileFlags,
         .envelope = [] { return rec::writeJson(Holders::profile()->deviceSyncModel()); }},
        {.name = "logoutDevice",
         .word = "logout_device_sync",
         .run =
             [] {
                 // Its reply goes to logoutModel, apart from the device list, so the envelope
                 // check does not see the list itself.
                 return Holders::profile()->logoutDevice(1, 2, QStringLiteral("tv-token"), QStringLiteral("tv-1"));
             },
         .raisedFlags = profileFlags,
         .envelope = [] { return rec::writeJson(Holders::profile()->logoutModel()); }},
        {.name = "getUpdateProfile",
         .word = "update_profile",
         .run =
             [] {
                 // The envelope has three possible ends: null status after HTTP 500 or a malformed
                 // body, because it is emptied before the request, and status 400 after a refusal,
                 // because that reply is stored.
                 return Holders::profile()->getUpdateProfile(QStringLiteral("Demo Viewer"),
                                                             QStringLiteral("demo@velmora.example"),
                                                             QStringLiteral("+15550100"), std::nullopt, std::nullopt);
             },
         .raisedFlags = profileFlags,
         .envelope = [] { return rec::writeJson(Holders::profile()->successModel()); },
         .emptiedFirst = true},
        {.name = "getUpdateDataForPayment",
         .word = "update_profile",
         .run =
             [] {
                 // Uses the same path and model as getUpdateProfile but takes only three fields.
                 // It is a separate way into the update, so its flags and emptied envelope are
                 // checked on their own.
                 return Holders::profile()->getUpdateDataForPayment(QStringLiteral("Demo Viewer"),
                                                                    QStringLiteral("demo@velmora.example"),
                                                                    QStringLiteral("+15550100"));
             },
         .raisedFlags = profileFlags,
         .envelope = [] { return rec::writeJson(Holders::profile()->successModel()); },
         .emptiedFirst = true},
        {.name = "getWatchlist",
         .word = "get_bookmark_video",
         .run = [] { return Holders::mySpace()->getWatchlist(); },
         .raisedFlags = spaceFlags,
         .envelope = [] { return rec::writeJson(Holders::mySpace()->watchlistModel()); }},
        {.name = "getContinueWatching",
         .word = "get_continue_watching",
         .run = [] { return Holders::mySpace()->getContinueWatching(); },
         .raisedFlags = spaceFlags,
         .envelope = [] { return rec::writeJson(Holders::mySpace()->continueWatchingModel()); }},
    });
}

}  // namespace
