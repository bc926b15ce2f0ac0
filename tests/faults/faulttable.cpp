#include "faulttable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <exception>

#include "core/errors.h"
#include "core/task.h"
#include "provider/holders.h"
#include "utils/constant.h"
#include "utils/messenger.h"
#include "webservice/dioclient.h"

namespace faults {

using testsupport::settle;
using testsupport::waitUntil;

// Keeps the order of the list and returns the names, so a failed comparison with an empty list
// tells which flags stayed up.
QStringList raisedOf(std::initializer_list<Flag> flags) {
    QStringList out;
    for (const Flag &f : flags)
        if (f.raised) out << QString::fromLatin1(f.name);
    return out;
}

namespace {

void signIn() {
    Constant::userID = QString::number(standin::Server::kDemoUserId);
    Constant::userIsKid = false;
    Constant::deviceId = QStringLiteral("dev-1");
}

// Back to the seed, with fresh holders and no snack bar.
void freshStart() {
    server().reset();
    signIn();
    Holders::reset();
    Messenger::instance().clear();
}

// Turns a thrown failure into a value, so a case can finish its cleanup and checks before judging
// it. Null means that nothing was thrown.
std::exception_ptr run(QCoro::Task<> task) {
    try {
        core::runTask(std::move(task));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// Handlers are tried in order, so the two named kinds stand before the general one. Any other
// exception yields text that matches no expected name and carries its own message into the report.
std::string kindOf(const std::exception_ptr &error) {
    if (!error) return "nothing";
    try {
        std::rethrow_exception(error);
    } catch (const core::TransportError &) {
        return "TransportError";
    } catch (const core::FormatError &) {
        return "FormatError";
    } catch (const std::exception &e) {
        return std::string("another failure: ") + e.what();
    } catch (...) {
        return "an unknown failure";
    }
}

// The failures of tasks nobody awaited, as the task log reports them while it lives.
class UnseenFailures {
public:
    // The object is registered before the handler is installed, since the static handler finds it
    // through that pointer. The destructor undoes the two steps in reverse.
    UnseenFailures() {
        current = this;
        previous_ = qInstallMessageHandler(&UnseenFailures::handle);
    }
    ~UnseenFailures() {
        qInstallMessageHandler(previous_);
        current = nullptr;
    }
    UnseenFailures(const UnseenFailures &) = delete;
    UnseenFailures &operator=(const UnseenFailures &) = delete;
    const QStringList &lines() const { return lines_; }

private:
    // Qt takes a plain function pointer, hence a static member. Collected messages are also passed
    // on to the earlier handler, so the usual log output stays whole.
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (current && context.category && qstrcmp(context.category, "velmora.task") == 0) current->lines_ << message;
        if (current && current->previous_) current->previous_(type, context, message);
    }
    // One slot, cleared by the destructor, so two of these objects must not be alive at once.
    static inline UnseenFailures *current = nullptr;
    QtMessageHandler previous_ = nullptr;
    QStringList lines_;
};

struct FaultKind {
    const char *name;
    standin::Fault fault;
    const char *failure;  // what reaches the caller
};

// A status-400 reply still decodes as a reply, so by default nothing is thrown for it.
const FaultKind kKinds[] = {
    {"HTTP 500", standin::Fault::Http500, "TransportError"},
    {"a body that is not JSON", standin::Fault::Malformed, "FormatError"},
    {"a status-400 reply", standin::Fault::Status400Envelope, "nothing"},
};

constexpr const char *kRefusal = "Request failed (simulated)";  // the stand-in's status-400 message

}  // namespace

void runOperations(const std::vector<Operation> &operations) {
    for (const Operation &op : operations) {
        for (const FaultKind &kind : kKinds) {
            SCOPED_TRACE(op.name + " meets " + kind.name);
            freshStart();
            // Without a prepare step the operation itself runs once with no fault, so the snapshot
            // below holds a good reply.
            if (const auto error = run(op.prepare ? op.prepare() : op.run())) {
                ADD_FAILURE() << "could not prepare: " << kindOf(error);
                continue;
            }
            // Lets leftover events of the preparation run first, so that a snack bar they raise is
            // cleared here and not blamed on the fault.
            settle(20);
            Messenger::instance().clear();
            const Json before = op.envelope();
            const Json restBefore = op.rest ? op.rest() : Json();

            server().setFault(op.word, kind.fault);
            UnseenFailures unseen;
            const std::exception_ptr error = run(op.run());
            // Gives tasks started but not awaited time to fail while the log is still being
            // collected and the fault is still set.
            settle(30);
            server().clearFaults();

            const bool refusal = kind.fault.kind == standin::Fault::Status400Envelope;
            // The && binds tighter than the ?:, so getPaymentOption expects TransportError,
            // FormatError and FormatError across the three kinds, where another operation expects
            // "nothing" for the last.
            EXPECT_EQ(kindOf(error), refusal && op.refusalFailsToDecode ? "FormatError" : kind.failure);
            EXPECT_EQ(op.raisedFlags(), QStringList());
            const Json after = op.envelope();
            // Refusals are sorted out before emptiedFirst is looked at: an operation that empties
            // its envelope still has to hold the 400 reply afterwards.
            if (refusal && (op.refusalFailsToDecode || op.refusalKeepsHeld)) {
                EXPECT_EQ(after, before);
            } else if (refusal) {
                EXPECT_EQ(after["status"], 400);
                EXPECT_EQ(after["message"], kRefusal);
            } else if (op.emptiedFirst) {
                EXPECT_TRUE(after["status"].is_null()) << after.dump();
            } else {
                EXPECT_EQ(after, before);
            }
            if (op.rest) EXPECT_EQ(op.rest(), restBefore);
            EXPECT_EQ(unseen.lines(), QStringList());
            EXPECT_TRUE(Messenger::instance().snackBar().isEmpty()) << "no snack bar is named for it";
        }
    }
}

void runToggles(const std::vector<Toggle> &toggles) {
    for (const Toggle &toggle : toggles) {
        for (const FaultKind &kind : kKinds) {
            SCOPED_TRACE(toggle.name + " meets " + kind.name);
            freshStart();
            if (const auto error = run(toggle.prepare())) {
                ADD_FAILURE() << "could not prepare: " << kindOf(error);
                continue;
            }
            const Json before = toggle.shown();
            server().setFault(toggle.word, kind.fault);
            UnseenFailures unseen;
            toggle.tap();
            // Checked before the event loop is given a turn, so the change has to be made inside
            // tap itself.
            EXPECT_NE(toggle.shown(), before) << "the change shows at once";
            // tap returns nothing to await, so the snack bar is the sign that the failure has
            // arrived. The fault must stay set until then, or the request could succeed.
            EXPECT_TRUE(waitUntil([] { return !Messenger::instance().snackBar().isEmpty(); }, 5000));
            settle(30);
            server().clearFaults();

            EXPECT_EQ(toggle.shown(), before) << "the refused change is put back";
            const QVariantMap bar = Messenger::instance().snackBar();
            EXPECT_EQ(bar.value(QStringLiteral("kind")).toString(), QStringLiteral("fail"));
            // Only the refusal brings a message of its own. HTTP 500 and the malformed body fall
            // back to the toggle's failKey.
            EXPECT_EQ(bar.value(QStringLiteral("message")).toString(),
                      QString::fromLatin1(kind.fault.kind == standin::Fault::Status400Envelope ? kRefusal
                                                                                               : toggle.failKey));
            EXPECT_EQ(unseen.lines(), QStringList());
        }
    }
}

void HolderFaults::SetUp() {
    qputenv("VELMORA_BACKEND_URL", QByteArray::fromStdString(server().apiRoot()));
    qunsetenv("VELMORA_EXTRA_CA");
    DioClient::instance().reloadConfiguration();
    freshStart();
}

void HolderFaults::TearDown() {
    // Pending events run while the holders they may refer to still exist.
    settle(50);
    Holders::reset();
    server().clearFaults();
}

}  // namespace faults
