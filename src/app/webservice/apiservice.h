#pragma once
// One backend request: every method is one backend operation, posting its body to the backend
// and returning the reply read into its envelope. A failure is core::TransportError (no usable
// HTTP reply, or a status outside 2xx) or core::FormatError (a reply of other JSON kinds than its
// envelope reads); nothing is caught here and the envelope's "status" is not looked at.
//
// The session values (Constant::userID, userIsKid, deviceId) are read when the body is built,
// that is when the method is called. Arguments typed rec::Json go out with whatever JSON kind
// the caller gives them.
#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

#include "core/record.h"
#include "model/avatarmodel.h"
#include "model/castdetailmodel.h"
#include "model/channelmodel.h"
#include "model/clipepisodesmodel.h"
#include "model/clipsmodel.h"
#include "model/commentmodel.h"
#include "model/contentbyidmodel.h"
#include "model/contentdetailmodel.h"
#include "model/continuewatchingmodel.h"
#include "model/couponmodel.h"
#include "model/devicesyncmodel.h"
#include "model/episodebyseasonmodel.h"
#include "model/generalsettingmodel.h"
#include "model/genresmodel.h"
#include "model/historymodel.h"
#include "model/introscreenmodel.h"
#include "model/langaugemodel.h"
#include "model/loginregistermodel.h"
#include "model/pagesmodel.h"
#include "model/paymentoptionmodel.h"
#include "model/profilemodel.h"
#include "model/relatedcontentmodel.h"
#include "model/rentmodel.h"
#include "model/searchmodel.h"
#include "model/sectionbannermodel.h"
#include "model/sectiondetailmodel.h"
#include "model/sectionlistmodel.h"
#include "model/sectiontypemodel.h"
#include "model/sociallinkmodel.h"
#include "model/subscriptionmodel.h"
#include "model/successmodel.h"
#include "model/vdociphermodel.h"
#include "model/watchlistmodel.h"

class DioClient;

class ApiService {
public:
    ApiService();

    // ---- asked ahead (DioClient::prefetch): the reads a start-up step is about to make ---------
    // At start: the settings (for the splash and the start-up step) and the intro pages.
    static void prefetchStartup();
    // When a main frame opens on its home tab: the settings, the home tab's types and, with
    // `homeSections` (the home holds none yet), its banners and first page of sections.
    static void prefetchMainFrame(bool homeSections);

    // ---- home --------------------------------------------------------------------------------
    QCoro::Task<SectionTypeModel> sectionType();
    QCoro::Task<SectionBannerModel> sectionBanner(rec::Json typeId, QString isHomeScreen);
    QCoro::Task<SectionListModel> sectionList(rec::Json typeId, QString isHomeScreen, qint64 pageNo);

    // ---- catalogue and app content -------------------------------------------------------------
    QCoro::Task<GeneralSettingModel> genaralSetting();
    QCoro::Task<IntroScreenModel> getOnboardingScreen();
    QCoro::Task<PagesModel> getPages();
    QCoro::Task<SocialLinkModel> getSocialLink();
    QCoro::Task<LangaugeModel> language();
    QCoro::Task<ChannelModel> channel();
    QCoro::Task<GenresModel> genres();
    QCoro::Task<ContentDetailModel> contentDetails(qint64 typeId, qint64 videoType, qint64 videoId, qint64 subVideoType);
    QCoro::Task<RelatedContentModel> relatedContent(qint64 typeId, qint64 videoType, qint64 videoId,
                                                    qint64 subVideoType, qint64 pageNo);
    QCoro::Task<SearchModel> searchContent(QString searchText, qint64 pageNo);
    QCoro::Task<SectionDetailModel> sectionDetails(rec::Json sectionId, qint64 pageNo);
    QCoro::Task<ContentByIdModel> contentByChannel(rec::Json channelID, qint64 pageNo);
    QCoro::Task<ContentByIdModel> contentByLanguage(rec::Json languageID, qint64 pageNo);
    QCoro::Task<ContentByIdModel> contentByCategory(rec::Json categoryID, qint64 pageNo);
    QCoro::Task<ContentByIdModel> contentByCast(qint64 castID, qint64 pageNo);
    QCoro::Task<CastDetailModel> getCastDetails(qint64 castId);
    QCoro::Task<RentModel> rentContentList(rec::Json sectionType, qint64 pageNo);
    // shortsId 0 leaves "shorts_id" out.
    QCoro::Task<ClipsModel> getShortsList(qint64 shortsId, qint64 pageNo);
    QCoro::Task<ClipEpisodesModel> shortsEpisodeBySeason(qint64 seasonId, qint64 shortsId);
    QCoro::Task<EpisodeBySeasonModel> episodeBySeason(qint64 seasonId, qint64 showId, qint64 pageNo);

    // ---- engagement --------------------------------------------------------------------------
    QCoro::Task<SuccessModel> videoView(rec::Json videoId, rec::Json videoType, rec::Json subVideoType,
                                        rec::Json episodeId);
    QCoro::Task<WatchlistModel> watchlist(qint64 pageNo);
    QCoro::Task<ContinueWatchingModel> getContinueWatching(qint64 pageNo);
    QCoro::Task<SuccessModel> addContinueWatching(QString videoId, QString episodeId, QString videoType,
                                                  QString subVideoType, QString stopTime);
    QCoro::Task<CommentModel> getComment(qint64 videoId, qint64 videoType, qint64 pageNo);
    QCoro::Task<CommentModel> getReplyComment(qint64 commentId, qint64 pageNo);
    // commentId 0 (a top-level comment) leaves "comment_id" out.
    QCoro::Task<SuccessModel> addComment(QString comment, qint64 commentId, qint64 videoId, qint64 videoType);
    QCoro::Task<SuccessModel> editComment(QString comment, qint64 commentId);
    QCoro::Task<SuccessModel> deleteComment(qint64 commentId);
    QCoro::Task<SuccessModel> addRemoveLike(qint64 subVideoType, qint64 videoType, qint64 videoId);
    QCoro::Task<SuccessModel> addRemoveBookmark(qint64 subVideoType, qint64 videoType, rec::Json videoId);
    // type 1 takes a device slot, 2 gives it back.
    QCoro::Task<DeviceSyncModel> addRemoveDeviceWatching(qint64 type);
    QCoro::Task<VdoCipherModel> generateCipherOTP(QString vdocipherId);

    // ---- account -----------------------------------------------------------------------------
    QCoro::Task<ProfileModel> profile();
    QCoro::Task<DeviceSyncModel> getDeviceSyncList();
    QCoro::Task<SuccessModel> logoutDeviceSync(qint64 deviceSyncId, qint64 deviceType, QString deviceToken,
                                               QString deviceId);
    QCoro::Task<LoginRegisterModel> tvLogin(QString uniqueCode);
    QCoro::Task<LoginRegisterModel> loginWithOTP(QString mobileNumber, QString deviceToken);
    // type "1": emailOrMobile is a phone number; otherwise an e-mail address.
    QCoro::Task<LoginRegisterModel> loginWithSocial(QString emailOrMobile, QString fullName, QString type,
                                                    QString deviceType, QString deviceToken);
    // A picked file wins over an avatar id; a file that cannot be read fails before anything is
    // sent.
    QCoro::Task<SuccessModel> updateProfile(QString fullName, QString email, QString mobileNumber,
                                            std::optional<QString> imageFile, std::optional<QString> avatarId);
    QCoro::Task<SuccessModel> updatePCPassword(QString password);
    QCoro::Task<SuccessModel> updatePCStatus(QString status);
    QCoro::Task<SuccessModel> updateDataForPayment(QString fullName, QString email, QString mobileNumber);
    QCoro::Task<SuccessModel> addRemoveKidsMode(QString kidsMode);
    QCoro::Task<SuccessModel> parentControlCheckPassword(QString password);
    QCoro::Task<AvatarModel> getAvatar();

    // ---- subscriptions and payments ------------------------------------------------------------
    QCoro::Task<SubscriptionModel> subscriptionPackage();
    QCoro::Task<HistoryModel> subscriptionList(qint64 pageNo);
    QCoro::Task<RentModel> userRentVideoList(qint64 pageNo);
    QCoro::Task<PaymentOptionModel> getPaymentOption();
    // An empty or absent coupon code sends no "unique_id".
    QCoro::Task<SuccessModel> addTransaction(QString packageId, rec::Json description, QString price,
                                             QString transactionId, std::optional<QString> couponCode);
    QCoro::Task<SuccessModel> addRentTransaction(QString producerId, QString videoId, QString price, QString typeId,
                                                 QString videoType, QString subVideoType, QString transactionId,
                                                 rec::Json description, std::optional<QString> couponCode);
    QCoro::Task<CouponModel> applyPackageCoupon(QString couponCode, QString packageId);
    QCoro::Task<CouponModel> applyRentCoupon(QString couponCode, QString videoId, QString typeId, QString videoType,
                                             QString price);

private:
    DioClient *dio;
};
