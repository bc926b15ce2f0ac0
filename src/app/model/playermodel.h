#pragma once
// The request that opens a player, built by every page that can start playback.
#include <QMap>

#include "model/episodebyseasonmodel.h"
#include "model/vdociphermodel.h"

struct PlayerModel {
    QString playType;  // "Video", "Show", "Trailer" or "Download"
    bool isLive = false;
    qint64 videoId = 0;  // for an episode, the show's id
    QString videoTitle;
    qint64 videoType = 0;
    qint64 subVideoType = 0;
    qint64 typeId = 0;
    qint64 episodeId = 0;  // 0 for a video title
    qint64 stopTime = 0;   // resume position in milliseconds
    qint64 isPremium = 0;
    qint64 isBuy = 0;
    qint64 isRent = 0;
    qint64 rentBuy = 0;
    QString videoUrl;  // what the player plays: a stream, an embed, or a local file path
    QString trailerUrl;
    QString uploadType;
    QString videoThumb;
    QString securityKey;  // decryption key of a downloaded file: never log it
    std::optional<QString> securityIVKey;
    std::optional<vdociphermodel::Result> cipherMediaDetails;
    qint64 currentEpiPos = 0;  // index in episodeList of the episode being played
    std::optional<QList<episodebyseasonmodel::Result>> episodeList;
    std::optional<QString> embedUrl;
    std::optional<QString> embedHtml;
    std::optional<QMap<QString, QString>> webHeaders;

    bool operator==(const PlayerModel &) const = default;
    rec::Json toJson() const;
};
