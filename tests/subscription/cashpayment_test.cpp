// The cash gateway against the stand-in: the local currency from the lookup services, the
// converted amount, the dialog, and the receipt upload with its failures.
#include <QFile>
#include <QTemporaryDir>

#include "common/viewerinput.h"
#include "core/task.h"
#include "provider/holders.h"
#include "provider/paymentprovider.h"
#include "rentsupport.h"
#include "subscription/cashpayment.h"
#include "subscription/cashpaymentdialogstate.h"
#include "subscription/localamount.h"
#include "utils/filedialogcheck.h"
#include "utils/messenger.h"
#include "utils/navigator.h"

// Readable failures.
void PrintTo(const LocalAmount &l, std::ostream *out) {
    *out << l.symbol.toStdString() << l.amount.toStdString() << " " << l.currency.toStdString();
}

using namespace renttest;
using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

namespace {

const std::string kGeo1 = "/geo/a/json/";
const std::string kGeo2 = "/geo/b/";
const std::string kGeo3 = "/geo/c/json";
const std::string kRates = "/exchange/v6/latest/USD";

class CashPaymentTest : public RentTest {
protected:
    void SetUp() override {
        RentTest::SetUp();
        const QByteArray base = QByteArray::fromStdString(server().baseUrl());
        qputenv("VELMORA_GEO1_URL", base + "/geo/a");
        qputenv("VELMORA_GEO2_URL", base + "/geo/b");
        qputenv("VELMORA_GEO3_URL", base + "/geo/c");
        qputenv("VELMORA_EXCHANGE_URL", base + "/exchange");
    }
    // Environment variables belong to the whole process, so they are removed here or the next test
    // would inherit these addresses.
    void TearDown() override {
        for (const char *name : {"VELMORA_GEO1_URL", "VELMORA_GEO2_URL", "VELMORA_GEO3_URL", "VELMORA_EXCHANGE_URL"})
            qunsetenv(name);
        RentTest::TearDown();
    }

    // Starts the lookup and returns where its result will be.
    std::shared_ptr<std::optional<LocalAmount>> lookUp(const QString &amount) {
        // The coroutine and the test both hold this pointer, so the result has a place to go
        // whichever ends first. An empty optional means the lookup is still running.
        auto out = std::make_shared<std::optional<LocalAmount>>();
        // The pointer and the amount are passed as parameters, not captured. Parameters are copied
        // into the coroutine's frame, while captures would die with the temporary lambda at the
        // end of this statement, before the co_await resumes.
        core::spawn([](std::shared_ptr<std::optional<LocalAmount>> to, QString finalAmount) -> QCoro::Task<> {
            *to = co_await LocalAmount::getLocalAmount(finalAmount);
        }(out, amount), "test lookUp");
        return out;
    }
    // Returns only when the lookup has ended, so tests that must move the clock halfway through
    // use lookUp instead.
    LocalAmount lookUpNow(const QString &amount) { return core::runTask(LocalAmount::getLocalAmount(amount)); }

    // Fills the shared payment holder that the upload later reads: itemId, title and price go out
    // as package_id, type and amount.
    static void payFor(const QString &itemId, const QString &title, const QString &price) {
        Holders::payment()->setCurrentPayParams("USD", itemId, title, "Package", "order-1", price, "", "", "");
    }
    static QVariantMap snackBar() { return Messenger::instance().snackBar(); }

    // The cash dialog for a plan of 10, opened and risen; null when it does not open.
    QQuickItem *openDialog() {
        payFor("3", "Premium", "10");
        core::runTask(Holders::payment()->getPaymentOption());
        server().setCountry("KE");
        auto *cash = new CashPayment(caller);
        cash->start();
        // start() returns before the lookups are over, so the dialog has to be waited for.
        if (!waitUntil([] { return Navigator::instance().current().name == "CashPaymentDialog"; })) return nullptr;
        testsupport::settle(400);  // the dialog's opening
        return Navigator::instance().currentPage();
    }

    // Each call rewrites the same file and returns the same path, so calling it again just to get
    // the name is harmless. The QFile closes on return, which puts the bytes on disk before the
    // path is used.
    QString receipt(const QByteArray &bytes = "PNG-RECEIPT") {
        const QString path = m_dir.filePath("receipt.png");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    // Deleted with the fixture, and each test gets its own fixture, so no receipt carries over to
    // another test.
    QTemporaryDir m_dir;
};

// The symbol comes as a QString because signs such as ₦ lie outside Latin-1 and fromLatin1 would
// break them into several characters. Code and amount are plain ASCII.
LocalAmount local(const char *currency, const QString &symbol, const char *amount) {
    LocalAmount l;
    l.currency = QString::fromLatin1(currency);
    l.symbol = symbol;
    l.amount = QString::fromLatin1(amount);
    return l;
}

TEST_F(CashPaymentTest, AFirstAnswerInLowerCaseSettlesTheCountryAndTheRateConverts) {
    server().setCountry("ng");
    // 10 dollars become 15207.50 at a rate of 1520.75. The lower-case "ng" must still lead to NGN.
    EXPECT_EQ(lookUpNow("10"), local("NGN", u"₦"_qs, "15207.50"));
    EXPECT_EQ(requests(kGeo1), 1);
    EXPECT_EQ(requests(kGeo2), 0);
    EXPECT_EQ(requests(kGeo3), 0);
}

TEST_F(CashPaymentTest, TheUnitedStatesAsksAllThreeServicesAndPaysInDollars) {
    server().setCountry("US");
    // The amount has two decimals, "10.00", as converted amounts do. The fallback to dollars after
    // a failed rate request leaves the text as "10".
    EXPECT_EQ(lookUpNow("10"), local("USD", "$", "10.00"));
    EXPECT_EQ(requests(kGeo1) + requests(kGeo2) + requests(kGeo3), 3);
}

TEST_F(CashPaymentTest, ASilentFirstServiceIsLeftAfterFiveSecondsForTheSecond) {
    useManualClock();
    server().setFault(kGeo1, standin::Fault::delay(3000).onlyTimes(1));
    auto result = lookUp("10");
    // The clock may move only once the request is out. Moved earlier, the steps below would not
    // measure the wait from its start.
    ASSERT_TRUE(waitUntil([] { return requests(kGeo1) == 1; }));
    // 4999 ms and then 1 ms more bracket the limit: the second service is still unasked just
    // before five seconds, and the lookup moves on at exactly five.
    advance(4999ms);
    EXPECT_EQ(requests(kGeo2), 0);
    advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
    EXPECT_EQ(**result, local("GBP", u"£"_qs, "7.90"));
    EXPECT_EQ(requests(kGeo3), 0);
}

TEST_F(CashPaymentTest, ARateServiceThatDoesNotAnswerWithinFifteenSecondsGivesDollars) {
    useManualClock();
    server().setFault(kRates, standin::Fault::delay(3000).onlyTimes(1));
    auto result = lookUp("10");
    ASSERT_TRUE(waitUntil([] { return requests(kRates) == 1; }));
    advance(15000ms);
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
    // The country was already known, yet the pounds are dropped: without a rate, the viewer gets
    // dollars and the amount exactly as it was passed in.
    EXPECT_EQ(**result, local("USD", "$", "10"));
}

TEST_F(CashPaymentTest, RateRepliesThatCannotBeUsed) {
    struct Case {
        const char *what;
        standin::Fault fault;
        LocalAmount expected;
    };
    // An error status keeps the local currency with the amount unconverted. A 200 reply whose
    // rates are missing, unreadable or given as text falls back to dollars. Usable rates that lack
    // this currency give 10.00, the figure a rate of 1 would produce.
    const Case cases[] = {
        {"another status keeps the currency", standin::Fault::Http500, local("GBP", u"£"_qs, "10")},
        {"no rates", standin::Fault::custom(200, R"({"result":"success"})"), local("USD", "$", "10")},
        {"a rate that is no number", standin::Fault::custom(200, R"({"rates":{"GBP":"0.79"}})"), local("USD", "$", "10")},
        {"not JSON", standin::Fault::Malformed, local("USD", "$", "10")},
        {"no rate for the currency", standin::Fault::custom(200, R"({"rates":{"EUR":0.9}})"), local("GBP", u"£"_qs, "10.00")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each fault serves a single reply, so none is left over for the next case.
        server().setFault(kRates, standin::Fault(c.fault).onlyTimes(1));
        EXPECT_EQ(lookUpNow("10"), c.expected);
    }
}

TEST_F(CashPaymentTest, AmountsConvertFromTheirDecimalText) {
    // 90.0 at 0.79 is 71.10. Text that is no number counts as zero, and so does an empty amount
    // sent through the whole lookup below.
    EXPECT_EQ(LocalAmount::convert("90.0", 0.79), "71.10");
    EXPECT_EQ(LocalAmount::convert("abc", 5), "0.00");
    EXPECT_EQ(lookUpNow(""), local("GBP", u"£"_qs, "0.00"));
}

TEST_F(CashPaymentTest, TheReceiptGoesAsAFormWithTheHeldAmountAndTheLocalCurrency) {
    payFor("2", "Standard", "10");
    CashPaymentDialogState state;
    // Set by hand in place of a lookup, so only the upload is under test.
    state.setProperty("localCurrency", "NGN");
    state.setProperty("localCurrencySymbol", u"₦"_qs);
    EXPECT_TRUE(core::runTask(state.uploadCashProof(receipt())));
    const auto request = server().lastRequest("upload_cash_payment");
    ASSERT_TRUE(request.has_value());
    // File parts are reduced to their file name, the others to their value. Comparing whole
    // vectors also checks the order of the parts and that there are no extra ones.
    std::vector<std::pair<std::string, std::string>> fields;
    for (const auto &part : request->parts) fields.emplace_back(part.name, part.filename.empty() ? part.data : part.filename);
    const std::vector<std::pair<std::string, std::string>> expected{
        {"user_id", "1"}, {"package_id", "2"}, {"type", "Standard"}, {"amount", "10"},
        {"currency", "NGN"}, {"currency_symbol", "₦"}, {"image", "receipt.png"}};
    EXPECT_EQ(fields, expected);
    EXPECT_EQ(request->part("image")->data, "PNG-RECEIPT");
    EXPECT_EQ(request->part("image")->contentType, "application/octet-stream");
    EXPECT_EQ(snackBar().value("kind").toString(), "success");
    EXPECT_EQ(snackBar().value("message").toString(), "Payment proof submitted");
}

TEST_F(CashPaymentTest, AFailedUploadSaysSoWithOrWithoutAReply) {
    payFor("2", "Standard", "10");
    CashPaymentDialogState state;
    server().setFault("upload_cash_payment", standin::Fault::Http500);
    EXPECT_FALSE(core::runTask(state.uploadCashProof(receipt())));
    EXPECT_EQ(snackBar().value("message").toString(), "Upload failed");
    // The second failure shows the same text, so the first message must go or it would pass for
    // the second.
    Messenger::instance().clear();
    // A file gone since it was picked: nothing is sent, and the viewer is told.
    server().clearFaults();
    EXPECT_FALSE(core::runTask(state.uploadCashProof(m_dir.filePath("gone.png"))));
    EXPECT_EQ(snackBar().value("kind").toString(), "fail");
    EXPECT_EQ(snackBar().value("message").toString(), "Upload failed");
    // The one request is the 500 reply above; the missing file never reached the server.
    EXPECT_EQ(requests("upload_cash_payment"), 1);
}

TEST_F(CashPaymentTest, IHavePaidWantsAPictureAndAnOversizedOneIsRefused) {
    CashPaymentDialogState state;
    state.paid();
    EXPECT_EQ(snackBar().value("message").toString(), "Please upload screenshot");
    const QString first = receipt();
    state.pickFile(QUrl::fromLocalFile(first));
    state.pickFile(QUrl());  // the picker cancelled
    EXPECT_EQ(state.pickedFile(), first);
    QFile big(m_dir.filePath("big.png"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte over the limit. resize sets the length without the test having to write that much
    // data.
    ASSERT_TRUE(big.resize(CashPaymentDialogState::kMaxFileBytes + 1));
    big.close();
    state.pickFile(QUrl::fromLocalFile(big.fileName()));
    // Neither the cancelled picker nor the refused file replaces the earlier pick.
    EXPECT_EQ(state.pickedFile(), first);
    // Gives an upload started by mistake time to reach the server before the count is checked.
    settle(50);
    EXPECT_EQ(requests("upload_cash_payment"), 0);
}

TEST_F(CashPaymentTest, CashOpensTheDialogOnceWithTheLocalAmountAndTheServersInstructions) {
    payFor("3", "Premium", "10");
    core::runTask(Holders::payment()->getPaymentOption());
    server().setCountry("KE");
    // The delay keeps the first lookup open long enough for the second start() to fall inside it.
    server().setFault(kGeo1, standin::Fault::delay(200).onlyTimes(1));
    auto *cash = new CashPayment(caller);
    cash->start();
    cash->start();  // a second tap during the lookups
    EXPECT_TRUE(cash->busy());
    ASSERT_TRUE(waitUntil([] { return Navigator::instance().current().name == "CashPaymentDialog"; }));
    // A single request shows that the second start() began no lookup of its own.
    EXPECT_EQ(requests(kGeo1), 1);
    EXPECT_FALSE(cash->busy());
    QQuickItem *dialog = Navigator::instance().currentPage();
    // Symbol and amount, then the currency code: 10 at 129.4 is 1294.00.
    EXPECT_EQ(findItem(dialog, "cashAmount")->property("text").toString(), u"KSh1294.00 KES"_qs);
    EXPECT_FALSE(findItem(dialog, "cashInstructions")->property("text").toString().isEmpty());
    // Each button's label sits in its middle.
    for (const char *name : {"cashUpload", "cashCancel", "cashPaid"}) {
        QQuickItem *button = findItem(dialog, name);
        ASSERT_NE(button, nullptr) << name;
        QQuickItem *label = findItem(button, "myTextLabel");
        ASSERT_NE(label, nullptr) << name;
        // The label's centre is mapped into the button's coordinates, and only its height is
        // compared, within 2 pixels.
        const QPointF middle = label->mapToItem(button, QPointF(label->width() / 2, label->height() / 2));
        EXPECT_NEAR(middle.y(), button->height() / 2, 2) << name;
    }

    // "I Have Paid" with a picture: the upload, then the dialog closes.
    auto *state = dialog->findChild<CashPaymentDialogState *>("cashPaymentDialogState");
    ASSERT_NE(state, nullptr);
    state->pickFile(QUrl::fromLocalFile(receipt()));
    state->paid();
    ASSERT_TRUE(waitUntil([] { return Navigator::instance().current().name == "Caller"; }));
    EXPECT_EQ(server().lastRequest("upload_cash_payment")->part("currency")->data, "KES");
    // The upload carries the held price of 10, not the 1294.00 on display, even though the
    // currency sent with it is KES.
    EXPECT_EQ(server().lastRequest("upload_cash_payment")->part("amount")->data, "10");
}

// Upload Screenshot, clicked as the viewer does: the file picker opens over the window.
TEST_F(CashPaymentTest, UploadScreenshotOpensThePickerInTheWindow) {
    QQuickItem *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    auto *picker = dialog->findChild<QObject *>("screenshotDialog");
    ASSERT_NE(picker, nullptr);
    // The overlay must start empty, or the check after the click could not tell that the picker
    // filled it.
    ASSERT_TRUE(testsupport::overlayShown(dialog).isEmpty());

    testsupport::click(findItem(dialog, "cashUpload"));
    EXPECT_TRUE(waitUntil([&] { return picker->property("visible").toBool() && !testsupport::overlayShown(dialog).isEmpty(); }));
    // It starts where pictures are kept, not in whatever folder the program was started from.
    EXPECT_EQ(picker->property("currentFolder").toUrl(), FileDialogCheck::picturesFolder());
    EXPECT_FALSE(findItem(dialog, "cashPicked")->isVisible());
    // Called by name because the picker is known here only as a QObject. Closing it must leave the
    // cash dialog open beneath.
    QMetaObject::invokeMethod(picker, "close");
    EXPECT_TRUE(waitUntil([&] { return testsupport::overlayShown(dialog).isEmpty(); }));
    EXPECT_EQ(Navigator::instance().current().name, "CashPaymentDialog");
    // The picture picked there shows in the dialog, by its name, before anything is sent.
    auto *state = dialog->findChild<CashPaymentDialogState *>("cashPaymentDialogState");
    ASSERT_NE(state, nullptr);
    // Handed straight to the state, in place of choosing a file in the picker.
    state->pickFile(QUrl::fromLocalFile(receipt()));
    ASSERT_TRUE(waitUntil([&] { return findItem(dialog, "cashPicked")->isVisible(); }));
    EXPECT_TRUE(findItem(dialog, "cashPickedName")->property("shownText").toString().contains(QFileInfo(receipt()).fileName()));
    EXPECT_EQ(findItem(dialog, "cashPickedThumb")->property("path").toString(), QFileInfo(receipt()).absoluteFilePath());
}

// Upload Screenshot, clicked as the viewer does, without the module Qt's file dialog is built on:
// a toast says what is missing and nothing opens.
TEST_F(CashPaymentTest, UploadScreenshotWithoutTheDialogModuleSaysWhatIsMissing) {
    QQuickItem *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    auto *picker = dialog->findChild<QObject *>("screenshotDialog");
    ASSERT_NE(picker, nullptr);
    QQuickItem *upload = findItem(dialog, "cashUpload");
    // Checked before the module name is changed, so a failure here cannot leave the changed name
    // behind for other tests.
    ASSERT_NE(upload, nullptr);

    const QString module = FileDialogCheck::requiredModule();
    FileDialogCheck::setRequiredModule(QStringLiteral("Qt.labs.notinstalled"));
    Messenger::instance().clear();
    testsupport::click(upload);
    // Put back right after the click and before any expectation, since the setting is static and
    // would outlive this test.
    FileDialogCheck::setRequiredModule(module);
    EXPECT_TRUE(Messenger::instance().toast().value("message").toString().contains("qml6-module-qt-labs-folderlistmodel"));
    // Leaves time for a picker that opens late to show itself before its absence is checked.
    testsupport::settle(100);
    EXPECT_FALSE(picker->property("visible").toBool());
    EXPECT_EQ(Navigator::instance().current().name, "CashPaymentDialog");
}

}  // namespace
