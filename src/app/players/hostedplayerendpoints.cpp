/*
 * Picks the three player roots and appends video ids to them. fromEnvironment reads the overrides
 * and passes them to fromValues, which has each one settled by itself, so a refused override
 * leaves the other two untouched.
 */
#include "players/hostedplayerendpoints.h"

#include "auth/authendpoints.h"
#include "buildconfig.h"
#include "core/trace.h"

namespace {
// The override when it is a loopback web address; the built-in value otherwise.
QUrl chosen(const QString &override, const char *builtIn, const char *what) {
    const QString wanted = override.trimmed();
    if (!wanted.isEmpty()) {
        if (auth::isLoopbackWebAddress(QUrl(wanted))) return QUrl(wanted);
        // Traces the setting's name, not the refused value, and falls through to the built-in one.
        TRACE("player override ignored (not a loopback address)", what);
    }
    return QUrl(QString::fromUtf8(builtIn));
}
}  // namespace

HostedPlayerEndpoints HostedPlayerEndpoints::fromValues(const QString &youtubeOverride, const QString &vimeoOverride,
                                                        const QString &drmOverride) {
    HostedPlayerEndpoints e;
    e.youtubeEmbedRoot = chosen(youtubeOverride, buildconfig::youtubeEmbedRoot, "VELMORA_YOUTUBE_EMBED_URL");
    e.vimeoPlayerRoot = chosen(vimeoOverride, buildconfig::vimeoPlayerRoot, "VELMORA_VIMEO_PLAYER_URL");
    e.drmPlayerPage = chosen(drmOverride, buildconfig::drmPlayerPage, "VELMORA_DRM_PLAYER_URL");
    return e;
}

HostedPlayerEndpoints HostedPlayerEndpoints::fromEnvironment() {
    return fromValues(qEnvironmentVariable("VELMORA_YOUTUBE_EMBED_URL"), qEnvironmentVariable("VELMORA_VIMEO_PLAYER_URL"),
                      qEnvironmentVariable("VELMORA_DRM_PLAYER_URL"));
}

QUrl HostedPlayerEndpoints::withId(const QUrl &root, const QString &id) {
    // An unusable root gives an empty address too, which HostedPlayerState::showPlayer reports as
    // a failure.
    if (id.isEmpty() || !root.isValid() || root.isEmpty()) return {};
    QUrl url = root;
    QString path = url.path();
    // Exactly one slash joins the two: "/embed" and "/embed/" both give "/embed/abc" for the id
    // "abc".
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    // The ids are checked to hold only letters, digits, '-' and '_': nothing to encode.
    url.setPath(path + id);
    return url;
}
