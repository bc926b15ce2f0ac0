/*
 * Turns a link or typed address into a request that either names a page to open or carries a
 * refusal, then acts on it in the window and reports the outcome. Reading touches no page: it
 * checks length, scheme, host, path and page word in turn and picks a router location or a desktop
 * route. Handling runs as a coroutine per link: it waits for the main frame, opens the page or an
 * error page, and then waits a bounded time for the details holder to say whether the title
 * exists. The ticket that came with the link ties that answer back to its sender.
 */
#include "main/deeplinks.h"

#include <QPointer>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <memory>

#include "core/clock.h"
#include "core/task.h"
#include "core/trace.h"
#include "platform/platformservices.h"
#include "provider/holders.h"
#include "provider/showdetailsprovider.h"
#include "provider/videodetailsprovider.h"
#include "routes/webrouter.h"
#include "utils/constant.h"
#include "utils/navigator.h"
#include "utils/pageregistry.h"
#include "utils/sessionutils.h"

namespace {
// A leading plus is accepted, so "+7" reads as 7, while "", "0x10" and "1.5" give nothing.
std::optional<qint64> wholeNumber(const QString &text) {
    // Digits only (a sign at most): no spaces, no hexadecimal, nothing that wraps around.
    static const QRegularExpression form(QStringLiteral("^[+-]?[0-9]{1,19}$"));
    if (!form.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    // The pattern lets through nineteen digits, which can still be too large: 9999999999999999999
    // matches but exceeds the 64-bit maximum of 9223372036854775807, so the conversion has to be
    // checked as well.
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

// A piece of outside text as it may be shown in a reason: percent-encoded as it came (so it
// cannot break a line), and short.
QString shown(const QString &text) {
    constexpr int kShown = 60;
    return text.size() > kShown ? text.left(kShown) + QStringLiteral("…") : text;
}

// The title path of a link or address (percent-encoded, without its leading "/"), or why it is
// none.
struct PathReading {
    // Either this is set and the reason is empty, or this is empty and the reason says what was
    // wrong.
    std::optional<LinkPath> path;
    QString why;
};

// "/details/1/3/42" splits into four segments: page word "details", video type 1, type id 3 and
// video id 42, with the sub-video type left at its default. A fifth segment, when present, must be
// a number too, so a trailing slash is refused because it adds an empty one. Segments after the
// fifth are ignored.
PathReading readPath(QString path) {
    if (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
    const QStringList segments = path.isEmpty() ? QStringList() : path.split(QLatin1Char('/'));
    if (segments.size() < 4)
        return {std::nullopt, QStringLiteral("This is not a link to a title: its path needs a page word and three "
                                             "whole numbers, as in /details/1/3/42.")};
    LinkPath parsed;
    parsed.pageWord = segments[0];
    // The order here is the order in the path: video type comes before type id. The detail
    // holders' ids start with the type id instead, so the two must not be mixed up.
    qint64 *numbers[] = {&parsed.videoType, &parsed.typeId, &parsed.videoId, &parsed.subVideoType};
    const qsizetype numbered = std::min<qsizetype>(segments.size(), 5);
    for (qsizetype i = 1; i < numbered; ++i) {
        const std::optional<qint64> value = wholeNumber(segments[i]);
        if (!value)
            return {std::nullopt, QStringLiteral("This is not a link to a title: \"%1\" in its path is not a whole "
                                                 "number.")
                                      .arg(shown(segments[i]))};
        *numbers[i - 1] = *value;
    }
    return {parsed, {}};
}

// The page words of the share routine's links.
const QStringList &pageWords() {
    static const QStringList words{QStringLiteral("details"), QStringLiteral("clips"), QStringLiteral("episodes")};
    return words;
}

// Page words are matched by exact case, so "Details" is refused, but with a hint at the right
// spelling instead of the general message.
QString unknownWord(const QString &word) {
    if (pageWords().contains(word.toLower()))
        return QStringLiteral("Page words are written in lower case: \"%1\" should be \"%2\".")
            .arg(shown(word), word.toLower());
    return QStringLiteral("There is no page \"%1\" for links: a link opens details, clips or episodes.").arg(shown(word));
}

QString nothingFor(const LinkPath &path) {
    return QStringLiteral("There is no page for video type %1 with sub-video type %2.")
        .arg(path.videoType)
        .arg(path.subVideoType);
}

// What of a link or address is left unread: its query and its fragment.
QString unreadParts(const QString &query, const QString &fragment) {
    // Empty parts are left out, so a link ending in a bare "?" gets no note. With both a query and
    // a fragment the sentence joins them and uses "were".
    QStringList parts;
    if (!query.isEmpty()) parts << QStringLiteral("its query \"?%1\"").arg(shown(query));
    if (!fragment.isEmpty()) parts << QStringLiteral("its fragment \"#%1\"").arg(shown(fragment));
    if (parts.isEmpty()) return {};
    return parts.join(QStringLiteral(" and ")) + (parts.size() > 1 ? QStringLiteral(" were") : QStringLiteral(" was")) +
           QStringLiteral(" not read: only the path chooses the page.");
}

// The title an address page of the browser layout reads.
void titleOf(const RoutesConfig::Target &target, LinkRequest &request) {
    // For other pages the request keeps no title, and the handler then reports the page as opened
    // without waiting for a details answer.
    const bool show = target.page == QLatin1String("WebContentShowDetails");
    if (!show && target.page != QLatin1String("WebContentVideoDetails")) return;
    const auto id = [&](const char *name) { return target.args.value(QLatin1String(name)).toLongLong(); };
    request.title = DetailHolder::Ids{id("typeId"), id("videoType"), id("videoId"), id("subVideoType")};
    request.titleHolder = show ? Utils::DetailsRoute::Holder::ShowDetails : Utils::DetailsRoute::Holder::VideoDetails;
}

void titleOf(const Utils::DetailsRoute &route, const LinkPath &path, LinkRequest &request) {
    // Clips leave the title unset, so no holder is watched for them.
    if (route.holder == Utils::DetailsRoute::Holder::Clips) return;
    // Reordered from the path: "/details/1/3/42" gives type id 3 first, then video type 1, then
    // video id 42.
    request.title = DetailHolder::Ids{path.typeId, path.videoType, path.videoId, path.subVideoType};
    request.titleHolder = route.holder;
}

// Sets neither location nor route, so the handler has nothing to open and shows the reason
// instead.
LinkRequest refused(QString why, QString note = {}, QString kind = {}) {
    LinkRequest request;
    request.refusal = std::move(why);
    request.note = std::move(note);
    request.refusalKind = std::move(kind);
    return request;
}

// The browser layout's address of a path's text.
LinkRequest readAddress(const QString &address) {
    const qsizetype end = address.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    const QString path = end < 0 ? address : address.left(end);
    const qsizetype hash = address.indexOf(QLatin1Char('#'));
    const qsizetype question = address.indexOf(QLatin1Char('?'));
    // A question mark after the hash belongs to the fragment: "/a#b?c" has no query and the
    // fragment "b?c". In "/a?b#c" the query is "b", the text between the two marks.
    const QString query = question >= 0 && (hash < 0 || question < hash)
                              ? address.mid(question + 1, hash < 0 ? -1 : hash - question - 1)
                              : QString();
    const QString note = unreadParts(query, hash >= 0 ? address.mid(hash + 1) : QString());
    const WebRouter &router = WebRouter::instance();
    if (router.enabled()) {
        // The table gets the whole address, query and fragment included; only the messages use the
        // shortened path.
        const RoutesConfig::Target target = router.table().match(address);
        if (target.isError()) return refused(target.error(), note, target.args.value(QStringLiteral("kind")).toString());
        // A match in the table is not enough: the page must also be registered, or there would be
        // nothing to show.
        if (!PageRegistry::instance().contains(target.page))
            return refused(QStringLiteral("The page at %1 is not available.").arg(shown(path)), note);
        LinkRequest request;
        request.note = note;
        request.location = address;
        titleOf(target, request);
        return request;
    }
    // The desktop layout has the title pages of the browser layout's addresses.
    const QUrl url(path, QUrl::StrictMode);
    // An address that is not a valid URL becomes an empty path, which has too few segments, and so
    // ends in the same refusal as an address without a title.
    const PathReading reading = readPath(url.isValid() ? url.path(QUrl::FullyEncoded) : QString());
    // Clips are left out here, so a clips address is refused in this layout, although a clips link
    // with a scheme can open.
    const bool titleWord = reading.path && (reading.path->pageWord == QLatin1String("details") ||
                                            reading.path->pageWord == QLatin1String("episodes"));
    const auto route = titleWord ? Utils::detailsRoute(reading.path->videoType, reading.path->subVideoType,
                                                       reading.path->videoId, reading.path->typeId)
                                 : std::nullopt;
    if (!route)
        return refused(QStringLiteral("Only the addresses of titles open in this window; start Velmora with --router "
                                      "to open %1.")
                           .arg(shown(path)),
                       note);
    LinkRequest request;
    request.note = note;
    request.route = route;
    titleOf(*route, *reading.path, request);
    return request;
}

// Looks through the whole stack, not just its top, so a splash page lying under another page still
// counts.
bool splashShown() {
    for (const RouteInfo &route : Navigator::instance().routes())
        if (route.name == QLatin1String("Splash")) return true;
    return false;
}

// Anything but show details falls to the video details holder. Clips do not get here, because
// their requests carry no title.
DetailHolder *holderOf(Utils::DetailsRoute::Holder holder) {
    if (holder == Utils::DetailsRoute::Holder::ShowDetails) return Holders::showDetails();
    return Holders::videoDetails();
}
}  // namespace

// Reads the path alone: scheme, host and page word are not checked here, so a result does not mean
// that the link would be opened.
std::optional<LinkPath> parseLinkPath(const QString &link) {
    if (link.size() > platform::AppLinks::kMaxLinkLength) return std::nullopt;
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    // Encoded as it came: the numbers read the same, and the page word cannot break a log line.
    return readPath(url.path(QUrl::FullyEncoded)).path;
}

LinkRequest DeepLinks::read(const QString &text) {
    if (text.size() > platform::AppLinks::kMaxLinkLength)
        return refused(QStringLiteral("This is too long to be a link or an address of Velmora's."));
    // Addresses are taken out first, since they have no scheme and would be refused by the checks
    // below.
    if (isAddress(text)) return readAddress(text);

    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return refused(QStringLiteral("This is not a link Velmora opens: a link starts with velmora:// or https://."));
    const QString scheme = url.scheme().toLower();
    // Both sides are put in lower case before the comparison, so the spelling of the configured
    // domain does not matter.
    const QString home = Constant::deeplinkDomain().toLower();
    if (scheme == QLatin1String("https")) {
        // A shared link is the service's own address: another site's address is not the
        // service's word for a title, whatever its path says.
        if (url.host().toLower() != home)
            return refused(QStringLiteral("Velmora opens the https links of %1 only, not those of %2.")
                               .arg(home, shown(url.host(QUrl::FullyEncoded))));
    } else if (scheme != QLatin1String("velmora")) {
        return refused(QStringLiteral("Velmora opens velmora:// links and the https links of %1, not %2: links.")
                           .arg(home, shown(scheme)));
    }
    // Built before the path is judged, so that refusals carry the note as well.
    const QString note = unreadParts(url.query(QUrl::FullyEncoded), url.fragment(QUrl::FullyEncoded));
    const PathReading reading = readPath(url.path(QUrl::FullyEncoded));
    if (!reading.path) return refused(reading.why, note, QStringLiteral("title"));
    const LinkPath &path = *reading.path;
    if (!pageWords().contains(path.pageWord)) return refused(unknownWord(path.pageWord), note);
    // The arguments go as video type, sub-video type, video id, type id, which is not the order of
    // the path. All are 64-bit integers, so the compiler would not notice a swap.
    const auto route = Utils::detailsRoute(path.videoType, path.subVideoType, path.videoId, path.typeId);
    if (!route) return refused(nothingFor(path), note, QStringLiteral("title"));

    LinkRequest request;
    request.note = note;
    // The browser layout opens titles at their address, with its own pages; a short clip has no
    // address and opens on top as on the desktop.
    const WebRouter &router = WebRouter::instance();
    if (router.enabled() && path.pageWord != QLatin1String("clips")) {
        // Rebuilt from the parsed numbers rather than copied, so "+1" or "007" in the link becomes
        // "1" or "7", and surplus segments, the query and the fragment are gone.
        const QString location = QStringLiteral("/%1/%2/%3/%4/%5")
                                     .arg(path.pageWord, QString::number(path.videoType), QString::number(path.typeId),
                                          QString::number(path.videoId), QString::number(path.subVideoType));
        // Ids the pages cannot hold are no title there.
        const RoutesConfig::Target target = router.table().match(location);
        if (target.isError())
            return refused(QStringLiteral("This title is not available: %1").arg(target.error()), note, QStringLiteral("title"));
        // The route found above is left out of the request here; it only served to refuse type
        // pairs that have no page.
        request.location = location;
        titleOf(target, request);
        return request;
    }
    request.route = route;
    titleOf(*route, path, request);
    return request;
}

DeepLinks::DeepLinks(QObject *parent) : QObject(parent) {}

void DeepLinks::listen() {
    platform::AppLinks &links = platform::PlatformServices::appLinks();
    // Connected before the waiting links are fetched, so a link arriving from then on is heard.
    // Each link gets a task of its own, and several can be in progress at once.
    connect(&links, &platform::AppLinks::linkReceived, this,
            [this](const QString &link, quint64 ticket) { core::spawn(handle(link, ticket), "deep link"); });
    for (const platform::AppLinks::Waiting &waiting : links.listen())
        core::spawn(handle(waiting.link, waiting.ticket), "deep link");
}

// Returns without a result both when the frame is ready and when time runs out; the caller has to
// check the host for itself.
QCoro::Task<> DeepLinks::mainFrameInPlace() {
    Navigator &navigator = Navigator::instance();
    const qint64 deadline = core::Clock::instance().nowMs() + std::chrono::milliseconds(kOpenDelay).count();
    // Any stack change wakes the wait, including ones that leave the splash in place, so all three
    // conditions are tested again each time.
    while (!navigator.host() || navigator.depth() == 0 || splashShown()) {
        const qint64 left = deadline - core::Clock::instance().nowMs();
        if (left <= 0) co_return;
        // Waits only for the time still left, so repeated stack changes cannot stretch the total
        // past the deadline.
        co_await core::waitForSignal(&navigator, &Navigator::stackChanged, std::chrono::milliseconds(left));
    }
}

// The link is taken by value because the coroutine still reads it after suspending, when the
// caller's string may be gone.
QCoro::Task<> DeepLinks::handle(QString link, platform::AppLinks::Ticket ticket) {
    QPointer<DeepLinks> guard(this);
    const LinkRequest request = read(link);
    // The text may be anything a stranger sent: only its length goes to the log.
    TRACE("deep link; length", link.size());
    // Captures the ticket and not this object, so an answer can still be given after the object
    // has been destroyed.
    const auto settle = [ticket](platform::AppLinks::Outcome outcome, const QString &words) {
        platform::PlatformServices::appLinks().settle(ticket, outcome, words);
    };
    if (!request.opens()) {
        TRACE("deep link refused", request.refusal);
        // A refusal needs no window, so it is answered at once. The later exits test for this,
        // which keeps the ticket from being settled twice.
        settle(platform::AppLinks::Outcome::Refused, request.refusal);
    } else {
        Utils::initializeHiveBoxes();
    }
    co_await mainFrameInPlace();
    Navigator &navigator = Navigator::instance();
    // The wait may have ended by timeout, and this object may have gone meanwhile; both are
    // checked before any member or the window is used.
    if (!guard || !navigator.host()) {
        if (request.opens())
            settle(platform::AppLinks::Outcome::Unconfirmed, QStringLiteral("The window closed before it opened this."));
        co_return;
    }
    if (!request.opens()) {
        // The window says why too, where the viewer looks after opening a link.
        if (isAddress(link) && WebRouter::instance().enabled()) WebRouter::instance().go(link);
        else
            core::spawn(navigator.push(QString::fromLatin1(RoutesConfig::kErrorPage),
                                       {{QStringLiteral("error"), request.refusal},
                                        {QStringLiteral("kind"), request.refusalKind}}),
                        "deep link refused");
        co_return;
    }

    // Listened for before the page is built: a title already held is served at once.
    QPointer<DetailHolder> holder = request.title ? holderOf(request.titleHolder) : nullptr;
    // Shared between the signal handler and this coroutine, so neither depends on the other's
    // lifetime. Empty means that no answer has come yet.
    auto settled = std::make_shared<std::optional<DetailHolder::Settled>>();
    QMetaObject::Connection watch;
    if (holder) {
        watch = connect(holder.data(), &DetailHolder::detailSettled, this,
                        [settled, ids = *request.title](const DetailHolder::Ids &got, DetailHolder::Settled how) {
                            // The holder also announces other titles, so only the requested ids
                            // count, and the first matching answer stands.
                            if (got == ids && !*settled) *settled = how;
                        });
    }
    if (request.location) {
        WebRouter::instance().go(*request.location);
    } else {
        // The holder is put into its loading state before the page is pushed. There has been no
        // suspension since the guard was checked, so the signal below is still emitted on a living
        // object.
        request.route->raiseHolderLoading();
        if (request.route->page == QStringLiteral("ContentVideoDetails")) emit videoOpened();
        core::spawn(navigator.push(request.route->page, request.route->arguments), "deep link page");
    }
    // With no title to watch, as for a clip, opening the page is all there is to confirm.
    if (!holder) {
        settle(platform::AppLinks::Outcome::Opened, request.note);
        co_return;
    }
    const qint64 deadline = core::Clock::instance().nowMs() + std::chrono::milliseconds(kAnswerWithin).count();
    // Ends on the first matching answer, when the holder is destroyed or at the deadline. An
    // answer that came while the page was being opened skips the wait altogether.
    while (!*settled && holder) {
        const qint64 left = deadline - core::Clock::instance().nowMs();
        if (left <= 0) break;
        co_await core::waitForSignal(holder.data(), &DetailHolder::detailSettled, std::chrono::milliseconds(left));
    }
    QObject::disconnect(watch);
    // Silence is not a refusal: the page stays open and may still fill in later, so the outcome is
    // left unconfirmed.
    if (!*settled) {
        settle(platform::AppLinks::Outcome::Unconfirmed,
               QStringLiteral("Its page is open, but the service has not said yet whether it has this title."));
    } else if (**settled == DetailHolder::Settled::Held) {
        settle(platform::AppLinks::Outcome::Opened, request.note);
    } else if (**settled == DetailHolder::Settled::NotAvailable) {
        settle(platform::AppLinks::Outcome::Refused, Constant::userIsKid == true
                                                         ? QStringLiteral("This title is not available in the kids profile.")
                                                         : QStringLiteral("This title is not available."));
    } else {
        settle(platform::AppLinks::Outcome::Unconfirmed,
               QStringLiteral("Its page is open, but the service could not be reached; the page offers Retry."));
    }
}
