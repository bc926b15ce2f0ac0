// Every reply of the stand-in read by the client's own record readers: a wrong JSON kind
// anywhere in a reply fails its reader.
#include <gtest/gtest.h>

#include <QByteArray>
#include <functional>
#include <map>

#include "core/errors.h"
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
#include "operations.h"
#include "standin_support.h"

using namespace standintest;

namespace {

// Reads a reply with the envelope of its operation and gives its status.
using Reader = std::function<std::optional<qint64>(const QByteArray &)>;

template <class Model>
Reader reader() {
    return [](const QByteArray &bytes) { return rec::readReply<Model>(bytes).status; };
}

const std::map<std::string, Reader> &readers() {
    static const std::map<std::string, Reader> r = {
        {"get_type", reader<SectionTypeModel>()},
        {"get_banner", reader<SectionBannerModel>()},
        {"section_list", reader<SectionListModel>()},
        {"general_setting", reader<GeneralSettingModel>()},
        {"get_onboarding_screen", reader<IntroScreenModel>()},
        {"get_pages", reader<PagesModel>()},
        {"get_social_link", reader<SocialLinkModel>()},
        {"get_language", reader<LangaugeModel>()},
        {"get_channel", reader<ChannelModel>()},
        {"get_category", reader<GenresModel>()},
        {"content_detail", reader<ContentDetailModel>()},
        {"get_releted_content", reader<RelatedContentModel>()},
        {"search_content", reader<SearchModel>()},
        {"section_detail", reader<SectionDetailModel>()},
        {"content_by_channel", reader<ContentByIdModel>()},
        {"content_by_language", reader<ContentByIdModel>()},
        {"content_by_category", reader<ContentByIdModel>()},
        {"content_by_cast", reader<ContentByIdModel>()},
        {"cast_detail", reader<CastDetailModel>()},
        {"rent_content_list", reader<RentModel>()},
        {"get_shorts_list", reader<ClipsModel>()},
        {"get_shorts_episode", reader<ClipEpisodesModel>()},
        {"get_video_by_season_id", reader<EpisodeBySeasonModel>()},
        {"add_video_view", reader<SuccessModel>()},
        {"get_bookmark_video", reader<WatchlistModel>()},
        {"get_continue_watching", reader<ContinueWatchingModel>()},
        {"add_continue_watching", reader<SuccessModel>()},
        {"get_comment", reader<CommentModel>()},
        {"get_replay_comment", reader<CommentModel>()},
        {"add_comment", reader<SuccessModel>()},
        {"edit_comment", reader<SuccessModel>()},
        {"delete_comment", reader<SuccessModel>()},
        {"add_remove_like", reader<SuccessModel>()},
        {"add_remove_bookmark", reader<SuccessModel>()},
        {"add_remove_device_watching", reader<DeviceSyncModel>()},
        {"get_vdocipher_otp", reader<VdoCipherModel>()},
        {"get_profile", reader<ProfileModel>()},
        {"get_device_sync_list", reader<DeviceSyncModel>()},
        {"logout_device_sync", reader<SuccessModel>()},
        {"tv_login", reader<LoginRegisterModel>()},
        {"login", reader<LoginRegisterModel>()},
        {"update_profile", reader<SuccessModel>()},
        {"add_remove_kids_mode", reader<SuccessModel>()},
        {"parent_control_check_password", reader<SuccessModel>()},
        {"get_avatar", reader<AvatarModel>()},
        {"get_package", reader<SubscriptionModel>()},
        {"get_transaction_list", reader<HistoryModel>()},
        {"user_rent_content_list", reader<RentModel>()},
        {"get_payment_option", reader<PaymentOptionModel>()},
        {"add_transaction", reader<SuccessModel>()},
        {"add_rent_transaction", reader<SuccessModel>()},
        {"apply_coupon", reader<CouponModel>()},
    };
    return r;
}

TEST(Records, EveryReplyReadsWithTheClientsRecordReaders) {
    server().reset();
    for (const Op &op : operations()) {
        SCOPED_TRACE(op.word);
        auto it = readers().find(op.word);
        ASSERT_NE(it, readers().end());
        const QByteArray body = QByteArray::fromStdString(send(op));
        try {
            EXPECT_EQ(it->second(body), 200) << body.left(300).toStdString();
        } catch (const core::FormatError &e) {
            ADD_FAILURE() << "format failure: " << e.what();
        }
    }
}

}  // namespace
