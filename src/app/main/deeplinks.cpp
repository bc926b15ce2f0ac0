#include "main/deeplinks.h"

#include <QPointer>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include "core/clock.h"
#include "core/task.h"
#include "core/trace.h"
#include "navigation/detailsroute.h"
#include "platform/applinks.h"
#include "platform/platformservices.h"
#include "routes/webrouter.h"
#include "utils/navigator.h"
#include "utils/pageregistry.h"
#include "utils/sessionutils.h"

namespace {
std::optional<qint64> wholeNumber(const QString &text) {
    // Digits only (a sign at most): no spaces, no hexadecimal, nothing that wraps around.
    static const QRegularExpression form(QStringLiteral("^[+-]?[0-9]{1,19}$"));
    if (!form.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}
}  // namespace

std::optional<LinkPath> parseLinkPath(const QString &link) {
    if (link.size() > platform::AppLinks::kMaxLinkLength) return std::nullopt;
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    // Encoded as it came: the numbers read the same, and the page word cannot break a log line.
    QString path = url.path(QUrl::FullyEncoded);
    if (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
    if (path.isEmpty()) return std::nullopt;
    const QStringList segments = path.split(QLatin1Char('/'));
    if (segments.size() < 4) return std::nullopt;
    LinkPath parsed;
    parsed.pageWord = segments[0];
    const auto videoType = wholeNumber(segments[1]);
    const auto typeId = wholeNumber(segments[2]);
    const auto videoId = wholeNumber(segments[3]);
    if (!videoType || !typeId || !videoId) return std::nullopt;
    parsed.videoType = *videoType;
    parsed.typeId = *typeId;
    parsed.videoId = *videoId;
    if (segments.size() >= 5) {
        const auto sub = wholeNumber(segments[4]);
        if (!sub) return std::nullopt;
        parsed.subVideoType = *sub;
    }
    return parsed;
}

DeepLinks::DeepLinks(QObject *parent) : QObject(parent) {}

namespace {
// The address of a title link in the browser layout; absent when the router does not take it
// (a short clip has no address and opens on top as on the desktop).
std::optional<QString> routerLocation(const LinkPath &path) {
    const WebRouter &router = WebRouter::instance();
    if (!router.enabled()) return std::nullopt;
    const QString location = QStringLiteral("/%1/%2/%3/%4/%5")
                                 .arg(path.pageWord, QString::number(path.videoType), QString::number(path.typeId),
                                      QString::number(path.videoId), QString::number(path.subVideoType));
    // Ids the pages cannot hold get the error page there, like any other opener's.
    const bool titleWord = path.pageWord == QLatin1String("details") || path.pageWord == QLatin1String("episodes");
    if (titleWord || !router.table().match(location).isError()) return location;
    return std::nullopt;
}

QString nothingFor(const LinkPath &path) {
    return QStringLiteral("There is no page for video type %1 with sub-video type %2.")
        .arg(path.videoType)
        .arg(path.subVideoType);
}

bool splashShown() {
    for (const RouteInfo &route : Navigator::instance().routes())
        if (route.name == QLatin1String("Splash")) return true;
    return false;
}
}  // namespace

QString DeepLinks::refusal(const QString &text) {
    if (isAddress(text)) {
        if (WebRouter::instance().enabled()) {
            const RoutesConfig::Target target = WebRouter::instance().table().match(text);
            if (target.isError()) return target.error();
            if (!PageRegistry::instance().contains(target.page))
                return QStringLiteral("The page at %1 is not available.").arg(text);
            return {};
        }
        const std::optional<LinkPath> path = parseLinkPath(text);
        if (path && Utils::detailsRoute(path->videoType, path->subVideoType, path->videoId, path->typeId))
            return {};
        return QStringLiteral("Only the addresses of titles open in this window; start Velmora with --router to "
                              "open %1.")
            .arg(text.left(RoutesConfig::kMaxLocationLength));
    }
    const std::optional<LinkPath> path = parseLinkPath(text);
    if (!path)
        return QStringLiteral("This is not a link to a title: its path needs a page word and three whole numbers.");
    if (const std::optional<QString> location = routerLocation(*path)) {
        // Ids the pages cannot hold open the window's explanation, but nothing to watch.
        const RoutesConfig::Target target = WebRouter::instance().table().match(*location);
        return target.isError() ? QStringLiteral("This title is not available: %1").arg(target.error()) : QString();
    }
    if (!Utils::detailsRoute(path->videoType, path->subVideoType, path->videoId, path->typeId))
        return nothingFor(*path);
    return {};
}

void DeepLinks::listen() {
    platform::AppLinks &links = platform::PlatformServices::appLinks();
    connect(&links, &platform::AppLinks::linkReceived, this,
            [this](const QString &link) { core::spawn(handle(link), "deep link"); });
    for (const QString &link : links.listen()) core::spawn(handle(link), "deep link");
}

QCoro::Task<> DeepLinks::mainFrameInPlace() {
    Navigator &navigator = Navigator::instance();
    const qint64 deadline = core::Clock::instance().nowMs() + std::chrono::milliseconds(kOpenDelay).count();
    while (!navigator.host() || navigator.depth() == 0 || splashShown()) {
        const qint64 left = deadline - core::Clock::instance().nowMs();
        if (left <= 0) co_return;
        co_await core::waitForSignal(&navigator, &Navigator::stackChanged, std::chrono::milliseconds(left));
    }
}

QCoro::Task<> DeepLinks::openAddress(QString address) {
    QPointer<DeepLinks> guard(this);
    TRACE("deep link address; length", address.size());
    co_await mainFrameInPlace();
    Navigator &navigator = Navigator::instance();
    if (!guard || !navigator.host()) co_return;
    if (WebRouter::instance().enabled()) {
        // An address that cannot be built shows the error page with its reason.
        WebRouter::instance().go(address);
        co_return;
    }
    const QString refused = refusal(address);
    if (!refused.isEmpty()) {
        co_await navigator.push(QString::fromLatin1(RoutesConfig::kErrorPage), {{QStringLiteral("error"), refused}});
        co_return;
    }
    // A title's address on the desktop: as its link.
    const std::optional<LinkPath> path = parseLinkPath(address);
    const auto route = Utils::detailsRoute(path->videoType, path->subVideoType, path->videoId, path->typeId);
    route->raiseHolderLoading();
    if (route->page == QStringLiteral("ContentVideoDetails")) emit videoOpened();
    co_await navigator.push(route->page, route->arguments);
}

QCoro::Task<> DeepLinks::handle(QString link) {
    QPointer<DeepLinks> guard(this);
    if (isAddress(link)) {
        Utils::initializeHiveBoxes();
        co_await openAddress(link);
        co_return;
    }
    const std::optional<LinkPath> path = parseLinkPath(link);
    if (!path) {
        // The text may be anything a stranger sent: only its length goes to the log.
        TRACE("deep link dropped: not a title link; length", link.size());
        co_return;
    }
    TRACE("deep link page", path->pageWord);
    Utils::initializeHiveBoxes();
    co_await mainFrameInPlace();
    Navigator &navigator = Navigator::instance();
    if (!guard || !navigator.host()) co_return;
    if (const std::optional<QString> location = routerLocation(*path)) {
        WebRouter::instance().go(*location);
        co_return;
    }
    const auto route = Utils::detailsRoute(path->videoType, path->subVideoType, path->videoId, path->typeId);
    if (!route) co_return;
    route->raiseHolderLoading();
    if (route->page == QStringLiteral("ContentVideoDetails")) emit videoOpened();
    co_await navigator.push(route->page, route->arguments);
}
