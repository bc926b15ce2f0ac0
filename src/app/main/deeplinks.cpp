#include "main/deeplinks.h"

#include <QPointer>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include "core/clock.h"
#include "core/task.h"
#include "core/trace.h"
#include "main/startupservices.h"
#include "platform/applinks.h"
#include "platform/platformservices.h"
#include "routes/webrouter.h"
#include "utils/detailsroute.h"
#include "utils/navigator.h"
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

void DeepLinks::listen() {
    platform::AppLinks &links = platform::PlatformServices::appLinks();
    connect(&links, &platform::AppLinks::linkReceived, this,
            [this](const QString &link) { core::spawn(handle(link), "deep link"); });
    for (const QString &link : links.listen()) core::spawn(handle(link), "deep link");
}

QCoro::Task<> DeepLinks::handle(QString link) {
    QPointer<DeepLinks> guard(this);
    const std::optional<LinkPath> path = parseLinkPath(link);
    if (!path) {
        // The text may be anything a stranger sent: only its length goes to the log.
        TRACE("deep link dropped: not a title link; length", link.size());
        co_return;
    }
    TRACE("deep link page", path->pageWord);
    Utils::initializeHiveBoxes();
    co_await core::sleepFor(kOpenDelay);
    Navigator &navigator = Navigator::instance();
    if (!guard || !navigator.host()) co_return;
    // The browser layout opens a title's link at its address, like any other opener (ids the
    // pages cannot hold get the error page there); a link that names no address (a short clip)
    // opens its page on top as usual.
    if (WebRouter::instance().enabled()) {
        const QString location = QStringLiteral("/%1/%2/%3/%4/%5")
                                     .arg(path->pageWord, QString::number(path->videoType),
                                          QString::number(path->typeId), QString::number(path->videoId),
                                          QString::number(path->subVideoType));
        const bool titleWord = path->pageWord == QLatin1String("details") || path->pageWord == QLatin1String("episodes");
        if (titleWord || !WebRouter::instance().table().match(location).isError()) {
            WebRouter::instance().go(location);
            co_return;
        }
    }
    const auto route = Utils::detailsRoute(path->videoType, path->subVideoType, path->videoId, path->typeId);
    if (!route) co_return;
    route->raiseHolderLoading();
    if (route->page == QStringLiteral("ContentVideoDetails"))
        core::spawn(StartupServices::instance().sendEvent(QStringLiteral("video_open")), "video_open event");
    co_await navigator.push(route->page, route->arguments);
}
