/*
 * Turns download records into what the download pages show and play: the viewer's boxes, a release
 * year, and player requests for a film, its trailer or an episode. These are free functions that
 * keep no state of their own. A request is built from the stored record alone, with missing fields
 * falling back to 0 or an empty text.
 */
#include "pages/downloads/downloadedtitles.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include "core/trace.h"
#include "downloads/downloadfiles.h"
#include "utils/formatutils.h"
#include "utils/sessionutils.h"

namespace downloadpages {

// Gives the boxes as a set or not at all; the first one found closed is logged by name.
std::optional<SessionBoxes> sessionBoxes() {
    const QStringList names = Utils::hiveBoxNames();
    const utils::ObjectStore &store = utils::ObjectStore::instance();
    for (const QString &name : names)
        if (!store.isBoxOpen(name)) {
            TRACE("download box not open", name);
            return std::nullopt;
        }
    return SessionBoxes{store.box(names.at(0)), store.box(names.at(1)), store.box(names.at(2))};
}

void deleteFiles(const QStringList &paths, const char *logName) {
    try {
        for (const QString &path : paths) downloads::removeDownloadedFile(path);
    } catch (const std::exception &e) {
        TRACE(logName, QString::fromUtf8(e.what()));
    }
}

// Either type being 2 is enough, and a missing type counts as 0.
bool isShow(std::optional<qint64> videoType, std::optional<qint64> subVideoType) {
    return videoType.value_or(0) == 2 || subVideoType.value_or(0) == 2;
}

// Tries a date in the first ten characters, then a full date and time, then four leading digits.
// "2021-05-03 10:00" gives 2021 at the first step, "2019" gives 2019 at the last, and "20195"
// gives an empty text because a fifth digit follows.
QString releaseYear(const std::optional<QString> &stored) {
    const QString text = stored.value_or(QString()).trimmed();
    if (text.isEmpty()) return {};
    QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    if (!date.isValid()) date = QDateTime::fromString(text, Qt::ISODate).date();
    // Padding keeps four digits, so the year 987 becomes "0987".
    if (date.isValid()) return Utils::shownDigits(QString::number(date.year()).rightJustified(4, QLatin1Char('0')));
    static const QRegularExpression leadingYear(QStringLiteral("^(\\d{4})(\\D|$)"));
    const QRegularExpressionMatch match = leadingYear.match(text);
    return match.hasMatch() ? Utils::shownDigits(match.captured(1)) : QString();
}

// Accepts a JSON integer or a string that holds one, so 2 and "2" both give 2. A fraction, other
// text or a number too large for 64 bits gives none, which callers can tell from a real 0.
std::optional<qint64> wholeNumber(const std::optional<rec::AnyJson> &value) {
    if (!value) return std::nullopt;
    if (value->is_number_integer()) return value->get<qint64>();
    if (value->is_string()) {
        bool ok = false;
        const qint64 number = QString::fromStdString(value->get<std::string>()).toLongLong(&ok);
        if (ok) return number;
    }
    return std::nullopt;
}

// The address to play is the saved file, and the stored key and IV travel along with it. The IV
// key is passed on as it is, without a fallback.
PlayerModel moviePlayRequest(const downloads::DownloadItem &item) {
    PlayerModel model;
    model.playType = QStringLiteral("Download");
    model.isLive = false;
    model.videoId = item.id.value_or(0);
    model.videoTitle = item.name.value_or(QString());
    model.videoType = item.videoType.value_or(0);
    model.subVideoType = item.subVideoType.value_or(0);
    model.typeId = item.typeId.value_or(0);
    model.episodeId = 0;
    model.stopTime = item.stopTime.value_or(0);
    model.isPremium = item.isPremium.value_or(0);
    model.isBuy = item.isBuy.value_or(0);
    model.isRent = item.isRent.value_or(0);
    model.rentBuy = item.rentBuy.value_or(0);
    model.videoUrl = item.savedFile.value_or(QString());
    model.trailerUrl = item.trailerUrl.value_or(QString());
    model.uploadType = item.videoUploadType.value_or(QString());
    model.videoThumb = item.landscapeImg.value_or(QString());
    model.securityKey = item.securityKey.value_or(QString());
    model.securityIVKey = item.securityIVKey;
    model.currentEpiPos = 0;
    return model;
}

// Starts from the film's request and changes what differs. The saved file's address is emptied and
// the trailer address kept; the stop time is 0, so the film's resume point does not apply.
PlayerModel trailerRequest(const downloads::DownloadItem &item) {
    PlayerModel model = moviePlayRequest(item);
    model.playType = QStringLiteral("Trailer");
    model.stopTime = 0;
    model.videoUrl = QString();
    model.uploadType = item.trailerUploadType.value_or(QString());
    return model;
}

// Both types are stored as loose JSON and must be whole numbers; if either is not, there is no
// request. Types "5" and 2 pass, while "5" and a missing one do not.
std::optional<PlayerModel> episodePlayRequest(const downloads::EpisodeItem &item) {
    const std::optional<qint64> videoType = wholeNumber(item.videoType);
    const std::optional<qint64> subVideoType = wholeNumber(item.subVideoType);
    if (!videoType || !subVideoType) return std::nullopt;
    PlayerModel model;
    model.playType = QStringLiteral("Download");
    model.isLive = false;
    model.videoId = item.id.value_or(0);
    // The title shown in the player is the episode's description.
    model.videoTitle = item.description.value_or(QString());
    model.videoType = *videoType;
    model.subVideoType = *subVideoType;
    // Not the record's own: every offline episode plays under type id 4.
    model.typeId = 4;
    // This field carries the show's id, while videoId above carries the episode's.
    model.episodeId = item.showId.value_or(0);
    model.stopTime = item.stopTime.value_or(0);
    model.isPremium = item.isPremium.value_or(0);
    model.isBuy = item.isBuy.value_or(0);
    model.isRent = item.isRent.value_or(0);
    model.rentBuy = item.rentBuy.value_or(0);
    model.videoUrl = item.savedFile.value_or(QString());
    model.trailerUrl = QString();
    model.uploadType = item.videoUploadType.value_or(QString());
    model.videoThumb = item.landscape.value_or(QString());
    model.securityKey = item.securityKey.value_or(QString());
    model.securityIVKey = item.securityIVKey;
    model.currentEpiPos = 0;
    return model;
}

}  // namespace downloadpages
