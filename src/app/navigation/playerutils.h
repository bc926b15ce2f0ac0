#pragma once
// Playback preparation and the choice of player: the quality and subtitle lists of the next
// player, the DRM playback grant, and openPlayer, which opens the player page that fits the
// request's upload type.
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

#include "model/playermodel.h"
#include "model/vdociphermodel.h"

namespace Utils {

// Opens the player that fits `model` and completes with what it closes with (true after the
// player sent a continue-watching position). The page gets the request as its "model" argument
// (a QVariant holding a PlayerModel); the web player page gets its address as "url".
QCoro::Task<QVariant> openPlayer(QObject *context, PlayerModel model);

// Replaces Constant::resolutionsUrls by the non-empty addresses, as "320p", "480p", "720p",
// "1080p" in that order. The arguments come in this order: 1080, 320, 480, 720.
void setQualityURLs(const QString &url1080, const QString &url320, const QString &url480,
                    const QString &url720);
// Replaces Constant::subtitleUrls by the tracks with a non-empty address; of two tracks with
// the same label the later address wins and keeps the earlier one's place.
void setSubtitleURLs(const QString &label1, const QString &label2, const QString &label3,
                     const QString &url1, const QString &url2, const QString &url3);
// Empties both lists.
void clearQualitySubtitle();

// Fetches the DRM playback grant with the busy overlay shown. The reply whatever its status (a
// message of a refused one shows as a toast); absent after a failed request (no reply, or one
// that cannot be read). The overlay is hidden on every way out.
QCoro::Task<std::optional<VdoCipherModel>> getVdoCipherOTP(QObject *context, QString vdocipherId);

// Whether the detail pages start their trailer by themselves (server setting "auto_play_trailer").
bool getTrailerAutoPlay();

// Asks the platform to keep the window out of screen captures; an unsupported platform leaves
// it capturable.
void preventScreenCapture();

}  // namespace Utils
