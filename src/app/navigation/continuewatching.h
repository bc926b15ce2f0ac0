#pragma once
// Resuming a title from a continue-watching entry (home's continue-watching row, the full
// continue-watching list): the access gate, the quality and subtitle lists of the played title,
// the DRM grant, the play request at the stored position, and the player.
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

#include "model/playermodel.h"
#include "model/sectionlistmodel.h"
#include "model/vdociphermodel.h"

namespace Utils {

// What a continue-watching entry says about the title to resume. Every list record that carries
// an entry converts to it with resumeItemOf.
struct ResumeItem {
    qint64 id = 0;
    qint64 typeId = 0;
    qint64 videoType = 0;
    qint64 subVideoType = 0;
    qint64 producerId = 0;
    std::optional<QString> name;
    QString landscape;
    QString uploadType;
    QString video320, video480, video720, video1080;
    QString trailerUrl;
    qint64 isPremium = 0, isBuy = 0, isRent = 0, rentBuy = 0, price = 0;
    QString productPackage;
    qint64 stopTime = 0;
    qint64 videoDuration = 0;
    QString subtitleLang1, subtitleLang2, subtitleLang3;
    QString subtitle1, subtitle2, subtitle3;
    std::optional<sectionlistmodel::Episode> episode;
};

template <class R>
ResumeItem resumeItemOf(const R &r) {
    ResumeItem item;
    item.id = r.id.value_or(0);
    item.typeId = r.typeId.value_or(0);
    item.videoType = r.videoType.value_or(0);
    item.subVideoType = r.subVideoType.value_or(0);
    item.producerId = r.producerId.value_or(0);
    item.name = r.name;
    item.landscape = r.landscape.value_or(QString());
    item.uploadType = r.videoUploadType.value_or(QString());
    item.video320 = r.video320.value_or(QString());
    item.video480 = r.video480.value_or(QString());
    item.video720 = r.video720.value_or(QString());
    item.video1080 = r.video1080.value_or(QString());
    item.trailerUrl = r.trailerUrl.value_or(QString());
    item.isPremium = r.isPremium.value_or(0);
    item.isBuy = r.isBuy.value_or(0);
    item.isRent = r.isRent.value_or(0);
    item.rentBuy = r.rentBuy.value_or(0);
    item.price = r.price.value_or(0);
    item.productPackage = r.androidProductPackage.value_or(QString());
    item.stopTime = r.stopTime.value_or(0);
    item.videoDuration = r.videoDuration.value_or(0);
    item.subtitleLang1 = r.subtitleLang1.value_or(QString());
    item.subtitleLang2 = r.subtitleLang2.value_or(QString());
    item.subtitleLang3 = r.subtitleLang3.value_or(QString());
    item.subtitle1 = r.subtitle1.value_or(QString());
    item.subtitle2 = r.subtitle2.value_or(QString());
    item.subtitle3 = r.subtitle3.value_or(QString());
    item.episode = r.episode;
    return item;
}

// The duration the progress of an entry is measured against: the episode's for a show's entry.
qint64 resumeDuration(const ResumeItem &item);
// How far the viewer got, 0..1 (0 when the duration is unknown).
double resumeProgress(const ResumeItem &item);

// The play request of an entry, resuming at its stop time. An entry of a show plays its episode.
PlayerModel continueWatchingModel(const ResumeItem &item,
                                  std::optional<vdociphermodel::Result> grant = std::nullopt);

// Fills the quality and subtitle lists of the next player from the title that plays: the
// episode's own addresses and subtitles for a show's entry, the item's otherwise.
void setResumeLists(const ResumeItem &item);

// The whole resume: the access gate (which opens sign-in, the plans or the rent checkout itself
// when the title may not play), the lists, the DRM grant for a DRM title, then the player through
// the ad gate. Completes with the player's result (true after it saved a new position), or with
// nothing when the title may not play or `context` went away on the way.
QCoro::Task<QVariant> resumePlayback(QObject *context, ResumeItem item);

}  // namespace Utils
