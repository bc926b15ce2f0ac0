/*
 * Checks that holder operations with several similar arguments put each one under the right field
 * of the request, and that the holder's state is right once the reply is in. The arguments have
 * distinct values, so two swapped ones would show up in the recorded request. JSON requests are
 * compared as whole bodies; the profile update goes out as a multipart form and is compared part
 * by part, in order.
 */
#include "provider/clipsprovider.h"
#include "provider/holders.h"
#include "provider/paymentprovider.h"
#include "provider/profileprovider.h"
#include "support.h"

using namespace holdertest;

namespace {

class HolderOperations : public HolderTest {};

// The text fields of the last multipart form received on `word`, in order.
std::vector<std::pair<std::string, std::string>> formOf(const std::string &word) {
    // A list of pairs and not a map, so that the order of the parts and any repeated name stay
    // visible. It is empty when no request came in on the word.
    std::vector<std::pair<std::string, std::string>> fields;
    if (const auto entry = server().lastRequest(word))
        for (const standin::FormPart &part : entry->parts) fields.emplace_back(part.name, part.data);
    return fields;
}

}  // namespace

TEST_F(HolderOperations, RentalPaymentOperationsPassEachArgumentToItsOwnField) {
    // The outcome of run() is ignored on purpose in this test, as a refusal by the backend would
    // not change what was sent.
    PaymentProvider *holder = Holders::payment();
    // Whatever the backend answers, each value must arrive under its own key.
    run(holder->addRentTransaction(QStringLiteral("p3"), QStringLiteral("v5"), QStringLiteral("4.99"),
                                   QStringLiteral("t1"), QStringLiteral("vt2"), QStringLiteral("s6"),
                                   QStringLiteral("txn-77"), rec::Json("Rent of title 5"),
                                   QStringLiteral("SAVE10")));
    // Note the order of the arguments: t1, vt2 and s6 are type, video type and sub video type. The
    // last argument, SAVE10, travels as unique_id, and user_id is filled in by the holder.
    EXPECT_EQ(lastBody("add_rent_transaction"), Json::parse(R"({"user_id":"1","producer_id":"p3","video_id":"v5",
        "price":"4.99","type_id":"t1","sub_video_type":"s6","video_type":"vt2","transaction_id":"txn-77",
        "description":"Rent of title 5","unique_id":"SAVE10"})"));
    EXPECT_FALSE(holder->payLoading());

    run(holder->applyRentCouponCode(QStringLiteral("SAVE10"), QStringLiteral("v5"), QStringLiteral("t1"),
                                    QStringLiteral("vt2"), QStringLiteral("4.99")));
    // The arguments supply five of these fields; user_id and apply_coupon_type are added by the
    // holder. Here the type comes before the video type again, but the price is last.
    EXPECT_EQ(lastBody("apply_coupon"), Json::parse(R"({"user_id":"1","apply_coupon_type":"2","unique_id":"SAVE10",
        "video_id":"v5","type_id":"t1","video_type":"vt2","price":"4.99"})"));
    EXPECT_FALSE(holder->couponLoading());
}

TEST_F(HolderOperations, AnEditedCommentIsSentAndShownAndTheEditorCloses) {
    ClipsProvider *holder = Holders::clips();
    // The comment to edit is created first, since the edit needs an id that the backend has given
    // out.
    ASSERT_FALSE(run(holder->addComments(QStringLiteral("Great clip"), 0, 203, 8)));
    ASSERT_FALSE(holder->commentList().isEmpty());
    // The id is optional and is read without a check, which is why the list is asserted to be
    // non-empty first and why the edit can only follow a completed add.
    const qint64 id = *holder->commentList().first().id;
    // Opens the editor for row 0, so that the closed editor at the end is a real change and not
    // the starting state.
    holder->wantToEditedComment(true, 0);
    ASSERT_TRUE(holder->isEditing());

    ASSERT_FALSE(run(holder->editComments(0, 203, 8, QStringLiteral("Great clip, better sound"), id)));
    EXPECT_EQ(lastBody("edit_comment"),
              (Json{{"user_id", "1"}, {"comment", "Great clip, better sound"}, {"comment_id", id}}));
    // The same id with a new text means that the row was changed in place, not replaced by another
    // comment.
    EXPECT_EQ(holder->commentList().first().id, id);
    EXPECT_EQ(holder->commentList().first().comment, QStringLiteral("Great clip, better sound"));
    EXPECT_FALSE(holder->isEditing());
    EXPECT_FALSE(holder->sendingEdited());
}

TEST_F(HolderOperations, ProfileUpdateSendsEachFieldUnderItsOwnName) {
    ProfileProvider *holder = Holders::profile();
    // With the fourth argument absent, the last one, "4", is sent as image together with
    // image_type 2.
    ASSERT_FALSE(run(holder->getUpdateProfile(QStringLiteral("Ada Quill"), QStringLiteral("ada@example.org"),
                                              QStringLiteral("5550100"), std::nullopt, QStringLiteral("4"))));
    using Fields = std::vector<std::pair<std::string, std::string>>;
    // Comparing the full list also catches a field that is missing, added or sent in another
    // order.
    EXPECT_EQ(formOf("update_profile"), (Fields{{"user_id", "1"},
                                                {"full_name", "Ada Quill"},
                                                {"email", "ada@example.org"},
                                                {"mobile_number", "5550100"},
                                                {"image_type", "2"},
                                                {"image", "4"}}));
    EXPECT_EQ(holder->successModel().status, 200);
    EXPECT_FALSE(holder->loading());
}

TEST_F(HolderOperations, SigningOutADeviceSendsItsFourValuesInTheirPlaces) {
    ProfileProvider *holder = Holders::profile();
    // The device token comes before the device id in the call, and both are strings, so the
    // compiler would not notice if they were exchanged.
    ASSERT_FALSE(run(holder->logoutDevice(31, 3, QStringLiteral("token-9"), QStringLiteral("dev-9"))));
    EXPECT_EQ(lastBody("logout_device_sync"),
              Json::parse(R"({"device_sync_id":31,"device_type":3,"device_token":"token-9","device_id":"dev-9"})"));
    // Only the presence of a status is checked, so this holds for a refusal as well; the request
    // body above is the real subject.
    EXPECT_TRUE(holder->logoutModel().status.has_value());
    EXPECT_FALSE(holder->logoutLoading());
}
