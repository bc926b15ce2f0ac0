#include "downloads/downloadpreparation.h"

#include <QDateTime>
#include <QFileInfo>
#include <stdexcept>
#include <QDir>
#include <QPointer>
#include <cmath>
#include <exception>
#include <memory>

#include "core/task.h"
#include "core/trace.h"
#include "downloads/downloadfiles.h"
#include "downloads/downloadrecords.h"
#include "downloads/filetransfer.h"
#include "provider/holders.h"
#include "provider/videodownloadprovider.h"
#include "utils/constant.h"
#include "utils/objectstore.h"
#include "utils/pageguard.h"
#include "utils/sessionutils.h"
#include "utils/snackbarutils.h"
#include "utils/translations.h"

namespace downloads {

std::optional<int> transferPercent(qint64 received, qint64 total) {
    if (total <= 0) return std::nullopt;
    return int(std::llround(double(received) * 100.0 / double(total)));
}

namespace {

struct Keys {
    QString key;
    QString iv;
};

// Each is the hexadecimal form of 16 random letters and digits.
Keys freshKeys() {
    return {Utils::convertToHex(Utils::generateRandomKey(32).left(16)), Utils::convertToHex(Utils::generateRandomKey(16))};
}

void ended(VideoDownloadProvider *holder) {
    holder->setDownloadProgress(-1);
    holder->setCurrentDownload(std::nullopt);
    holder->setLoading();
}

QUrl sourceUrl(const std::optional<QString> &address) { return QUrl(address.value_or(QString())); }

// The pictures of one download. A picture is a side matter: its failure is left unreported and
// never stops the download. When the download fails they go with it, also those still arriving.
class Pictures {
public:
    void fetch(const std::optional<QString> &address, const QString &target) {
        core::spawn(
            [](QUrl url, QString path, std::shared_ptr<State> state) -> QCoro::Task<> {
                try {
                    co_await FileTransfer::fetch(std::move(url), path);
                } catch (const std::exception &e) {
                    TRACE("download picture", e.what());
                    co_return;
                }
                if (state->discarded)
                    removeDownloadedFile(path);
                else
                    state->arrived << path;
            }(sourceUrl(address), target, m_state),
            "download picture");
    }
    void discard() {
        m_state->discarded = true;
        for (const QString &path : std::as_const(m_state->arrived)) removeDownloadedFile(path);
        m_state->arrived.clear();
    }

private:
    struct State {
        bool discarded = false;
        QStringList arrived;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// Why a download failed, as the interface text under "Download failed"; empty when no reason
// is known.
QString failureReason(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const DiskError &) {
        return TEXT_KEY("download_failed_space");
    } catch (const AddressError &) {
        return TEXT_KEY("download_failed_unavailable");
    } catch (const core::TransportError &e) {
        return e.httpStatus() >= 400 ? TEXT_KEY("download_failed_unavailable")
                                     : TEXT_KEY("download_failed_connection");
    } catch (...) {
        return {};
    }
}

void showFailure(std::exception_ptr failure) {
    const QString reason = failureReason(std::move(failure));
    if (reason.isEmpty())
        Utils::showToast(QStringLiteral("Download failed"));
    else
        Utils::showToast(QStringLiteral("Download failed"), reason);
}

// Rounded to whole percents, so the holder is told only when the ring would change.
TransferProgress reportTo(VideoDownloadProvider *holder) {
    return [holder = QPointer<VideoDownloadProvider>(holder)](qint64 received, qint64 total) {
        const std::optional<int> percent = transferPercent(received, total);
        if (holder && percent && (*percent != holder->downloadProgress() || !holder->isDownloading()))
            holder->setDownloadProgress(*percent);
    };
}

QString stamp() { return QString::number(QDateTime::currentMSecsSinceEpoch()); }

bool kids() { return Constant::userIsKid.value_or(false); }
QString userId() { return Constant::userID.value_or(QString()); }

}  // namespace
}  // namespace downloads

using namespace downloads;

QCoro::Task<> prepareVideoDownload(QObject *context, contentdetailmodel::Result item) {
    Q_UNUSED(context);  // the movie's toasts show whether or not the page is still there
    VideoDownloadProvider *holder = Holders::videoDownload();
    holder->setCurrentDownload(item.id.value_or(0));

    utils::Box titlesBox(QString{});
    try {
        titlesBox = utils::ObjectStore::instance().box(Utils::hiveBoxNames().value(0));
    } catch (...) {
        ended(holder);
        throw;
    }
    const QString time = stamp();
    const QString fileName = titleFileName(item.name, item.id, userId(), kids(), item.videoExtension);
    QString folder;
    try {
        folder = Utils::prepareSaveDir();
    } catch (const std::exception &e) {
        TRACE("saveVideoStorage Exception ===> ", e.what());
        ended(holder);
        co_return;
    }
    const QDir dir(folder);
    const QString videoFile = dir.filePath(fileName);
    const QString portFile = dir.filePath(QStringLiteral("port_") + time + QStringLiteral(".png"));
    const QString landFile = dir.filePath(QStringLiteral("land_") + time + QStringLiteral(".png"));

    Utils::showToast(QStringLiteral("Download started"));
    Pictures pictures;
    try {
        pictures.fetch(item.thumbnail, portFile);
        pictures.fetch(item.landscape, landFile);
        co_await FileTransfer::fetch(sourceUrl(item.video320), videoFile, reportTo(holder));

        const Keys keys = freshKeys();
        DownloadItem record;
        record.id = item.id;
        record.securityKey = keys.key;
        record.securityIVKey = keys.iv;
        record.name = item.name;
        record.description = item.description;
        record.videoUrl = item.video320;
        record.savedDir = folder;
        record.savedFile = videoFile;
        record.videoType = item.videoType;
        record.subVideoType = item.subVideoType;
        record.typeId = item.typeId;
        record.isPremium = item.isPremium;
        record.isBuy = item.isBuy;
        record.isRent = item.isRent;
        record.rentBuy = item.rentBuy;
        record.rentPrice = item.price;
        record.isDownload = 1;
        record.videoDuration = item.videoDuration;
        record.stopTime = item.stopTime.value_or(0);
        record.videoUploadType = item.videoUploadType;
        record.trailerUploadType = item.trailerType;
        record.trailerUrl = item.trailerUrl;
        record.releaseYear = item.releaseDate;
        record.landscapeImg = landFile;
        record.thumbnailImg = portFile;
        record.session = QList<SessionItem>{};
        titlesBox.add(record);
    } catch (const std::exception &e) {
        TRACE("saveVideoStorage failed", e.what());
        pictures.discard();
        showFailure(std::current_exception());
        ended(holder);
        co_return;
    }
    ended(holder);
    Utils::showToast(QStringLiteral("Download completed"));
}

QCoro::Task<> prepareShowDownload(QObject *context, std::optional<contentdetailmodel::Result> show,
                                  episodebyseasonmodel::Result episode, int episodePosition, int seasonPosition) {
    const PageGuard page(context);
    VideoDownloadProvider *holder = Holders::videoDownload();
    holder->setCurrentDownload(episode.id.value_or(0));

    const contentdetailmodel::Result item = show.value_or(contentdetailmodel::Result{});
    std::optional<utils::Box> titlesBox, seasonsBox, episodesBox;
    try {
        const QStringList names = Utils::hiveBoxNames();
        utils::ObjectStore &store = utils::ObjectStore::instance();
        titlesBox = store.box(names.value(0));
        seasonsBox = store.box(names.value(1));
        episodesBox = store.box(names.value(2));
    } catch (...) {
        ended(holder);
        throw;
    }

    const QString time = stamp();
    contentdetailmodel::Season season;
    QString folder, videoFile, extension;
    try {
        if (seasonPosition < 0 || seasonPosition >= item.season.size())
            throw std::out_of_range("the season position is outside the show's season list");
        season = item.season.at(seasonPosition);
        folder = Utils::prepareShowSaveDir(cleanName(item.name.value_or(QString())),
                                           cleanName(season.name.value_or(QString())));
        videoFile = QDir(folder).filePath(
            episodeFileName(season.name, episodePosition, episode.id, userId(), kids(), episode.videoExtension));
        extension = QFileInfo(videoFile).suffix();
    } catch (const std::exception &e) {
        TRACE("saveShowStorage Exception ===> ", e.what());
        ended(holder);
        co_return;
    }
    const QDir dir(folder);
    const QString portFile = dir.filePath(QStringLiteral("port_") + time + QStringLiteral(".png"));
    const QString landFile = dir.filePath(QStringLiteral("land_") + time + QStringLiteral(".png"));
    const QString portEpisodeFile = dir.filePath(QStringLiteral("port_epi_") + time + QStringLiteral(".png"));
    const QString landEpisodeFile = dir.filePath(QStringLiteral("land_epi_") + time + QStringLiteral(".png"));

    if (!page.stillShown()) {
        ended(holder);
        co_return;
    }
    Utils::showToast(QStringLiteral("Download started"));

    Pictures pictures;
    try {
        DownloadItem showRecord;
        showRecord.id = item.id;
        showRecord.securityKey = QString();
        showRecord.name = item.name;
        showRecord.description = item.description;
        showRecord.videoUrl = QString();
        showRecord.savedDir = folder;
        showRecord.savedFile = QString();
        showRecord.videoType = item.videoType;
        showRecord.subVideoType = item.subVideoType;
        showRecord.typeId = item.typeId;
        showRecord.isPremium = item.isPremium;
        showRecord.isBuy = item.isBuy;
        showRecord.isRent = item.isRent;
        showRecord.rentBuy = item.rentBuy;
        showRecord.rentPrice = item.price;
        showRecord.isDownload = 1;
        showRecord.videoDuration = item.videoDuration;
        showRecord.stopTime = item.stopTime.value_or(0);
        showRecord.videoUploadType = item.videoUploadType;
        showRecord.trailerUploadType = item.trailerType;
        showRecord.trailerUrl = item.trailerUrl;
        showRecord.releaseYear = item.releaseDate;
        showRecord.landscapeImg = landFile;
        showRecord.thumbnailImg = portFile;

        bool showStored = false;
        for (const DownloadItem &stored : titles(*titlesBox)) showStored = showStored || stored.id == item.id;
        if (!showStored) {
            pictures.fetch(item.thumbnail, portFile);
            pictures.fetch(item.landscape, landFile);
        }
        pictures.fetch(episode.thumbnail, portEpisodeFile);
        pictures.fetch(episode.landscape, landEpisodeFile);
        co_await FileTransfer::fetch(sourceUrl(episode.video320), videoFile, reportTo(holder));

        const Keys keys = freshKeys();
        EpisodeItem episodeRecord;
        episodeRecord.id = episode.id;
        episodeRecord.showId = item.id;
        episodeRecord.sessionId = season.id;
        episodeRecord.thumbnail = portEpisodeFile;
        episodeRecord.landscape = landEpisodeFile;
        episodeRecord.videoUploadType = episode.videoUploadType;
        episodeRecord.typeId = item.typeId;
        if (item.videoType) episodeRecord.videoType = rec::AnyJson(*item.videoType);
        if (item.subVideoType) episodeRecord.subVideoType = rec::AnyJson(*item.subVideoType);
        episodeRecord.videoExtension = extension;
        episodeRecord.videoDuration = episode.videoDuration;
        episodeRecord.isPremium = episode.isPremium;
        episodeRecord.status = episode.status;
        episodeRecord.name = item.name;
        episodeRecord.description = episode.name;
        episodeRecord.video320 = episode.video320;
        episodeRecord.video480 = episode.video480;
        episodeRecord.video720 = episode.video720;
        episodeRecord.video1080 = episode.video1080;
        episodeRecord.securityKey = keys.key;
        episodeRecord.securityIVKey = keys.iv;
        episodeRecord.savedDir = folder;
        episodeRecord.savedFile = videoFile;
        episodeRecord.subtitleType = episode.subtitleType;
        episodeRecord.subtitleLang1 = episode.subtitleLang1;
        episodeRecord.subtitleLang2 = episode.subtitleLang2;
        episodeRecord.subtitleLang3 = episode.subtitleLang3;
        episodeRecord.subtitle1 = episode.subtitle1;
        episodeRecord.subtitle2 = episode.subtitle2;
        episodeRecord.subtitle3 = episode.subtitle3;
        episodeRecord.isDownload = 1;
        episodeRecord.isBookmark = item.isBookmark;
        episodeRecord.rentBuy = item.rentBuy;
        episodeRecord.isRent = item.isRent;
        episodeRecord.rentPrice = item.price;
        episodeRecord.isBuy = episode.isBuy;
        episodeRecord.categoryName = item.categoryName;
        episodeRecord.stopTime = episode.stopTime;

        SessionItem seasonRecord;
        seasonRecord.id = season.id;
        seasonRecord.showId = item.id;
        seasonRecord.sessionPosition = seasonPosition;
        seasonRecord.name = season.name;
        seasonRecord.status = season.status;
        seasonRecord.isDownload = 1;

        bool seasonStored = false;
        for (const SessionItem &stored : seasons(*seasonsBox))
            seasonStored = seasonStored || (stored.showId == item.id && stored.id == season.id);
        bool episodeStored = false;
        for (const EpisodeItem &stored : episodes(*episodesBox))
            episodeStored = episodeStored ||
                            (stored.showId == item.id && stored.id == episode.id && stored.sessionId == season.id);
        // The show, its season and its episode are stored together or not at all.
        utils::StoreTransaction change;
        if (!episodeStored) episodesBox->add(episodeRecord);
        if (!seasonStored) seasonsBox->add(seasonRecord);
        if (!showStored) titlesBox->add(showRecord);
        change.commit();
    } catch (const std::exception &e) {
        TRACE("saveShowStorage failed", e.what());
        pictures.discard();
        ended(holder);
        if (page.stillShown()) showFailure(std::current_exception());
        co_return;
    }
    ended(holder);
    Utils::showToast(QStringLiteral("Download completed"));
}
