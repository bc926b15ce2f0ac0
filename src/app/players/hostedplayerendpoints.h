#pragma once
// Where the hosted players live: the embeddable YouTube and Vimeo players and the DRM video
// service's player page. The pages build every address from a video id they extracted and
// checked themselves, on one of these roots, never from an address a title carries.
//
// The roots are build settings pointing at the real services. For running against the local
// stand-in the environment may replace them with loopback addresses only:
// VELMORA_YOUTUBE_EMBED_URL, VELMORA_VIMEO_PLAYER_URL and VELMORA_DRM_PLAYER_URL. Any other
// override is ignored.
#include <QString>
#include <QUrl>

struct HostedPlayerEndpoints {
    QUrl youtubeEmbedRoot;  // the video id follows
    QUrl vimeoPlayerRoot;   // the video id follows
    QUrl drmPlayerPage;     // empty: no DRM playback on this build

    static HostedPlayerEndpoints fromEnvironment();
    static HostedPlayerEndpoints fromValues(const QString &youtubeOverride, const QString &vimeoOverride,
                                            const QString &drmOverride);

    // The root followed by the id; empty for an empty id.
    static QUrl withId(const QUrl &root, const QString &id);
};
