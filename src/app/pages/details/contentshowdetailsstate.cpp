#include "pages/details/contentshowdetailsstate.h"

#include <QPointer>

#include "core/task.h"
#include "provider/episodeprovider.h"
#include "provider/holders.h"
#include "provider/showdetailsprovider.h"
#include "provider/videodownloadprovider.h"
#include "utils/formatutils.h"
#include "utils/playerutils.h"

ContentShowDetailsState::ContentShowDetailsState(QObject *parent)
    : DetailPageState(Holders::showDetails(), parent) {
    connect(Holders::episode(), &Holder::changed, this, &DetailPageState::lowerChanged);
}

ContentShowDetailsState::~ContentShowDetailsState() {
    beginClosing();
    Holders::videoDownload()->clearProvider();
    Holders::showDetails()->clearProvider();
    Holders::episode()->clearProvider();
    releaseTrailer();
}

QVariantList ContentShowDetailsState::seasons() const {
    QVariantList out;
    const contentdetailmodel::Result *record = ownRecord();
    if (!record) return out;
    for (const auto &season : record->season) {
        out.append(QVariantMap{{QStringLiteral("id"), season.id.value_or(0)},
                               {QStringLiteral("name"), season.name.value_or(QStringLiteral("-"))}});
    }
    return out;
}

int ContentShowDetailsState::seasonPos() const { return Holders::showDetails()->seasonPos(); }

std::optional<episodebyseasonmodel::Result> ContentShowDetailsState::resumeEpisode() const {
    const int at = Holders::showDetails()->mCurrentEpiPos();
    const auto &episodes = Holders::episode()->episodeList();
    if (at < 0 || at >= episodes.size()) return std::nullopt;
    return episodes.at(at);
}

std::optional<QString> ContentShowDetailsState::durationPart(const contentdetailmodel::Result &) const {
    const auto episode = resumeEpisode();
    if (!episode || episode->videoDuration.value_or(0) <= 0) return std::nullopt;
    return Utils::convertTimeToText(*episode->videoDuration);
}

bool ContentShowDetailsState::premium(const contentdetailmodel::Result &) const {
    const auto episode = resumeEpisode();
    return episode && episode->isPremium.value_or(0) == 1;
}

void ContentShowDetailsState::selectSeason(int index) {
    core::spawn(selectSeasonTask(index), "ContentShowDetails selectSeason");
}

QCoro::Task<> ContentShowDetailsState::selectSeasonTask(int index) {
    Holders::episode()->setLoading();
    ShowDetailsProvider *show = Holders::showDetails();
    show->setSeasonPosition(index);
    std::optional<QList<contentdetailmodel::Season>> seasons;
    if (const contentdetailmodel::Result *record = ownRecord()) seasons = record->season;
    co_await getAllEpisode(show->seasonPos(), seasons);
}

QCoro::Task<> ContentShowDetailsState::getAllEpisode(int position,
                                                     std::optional<QList<contentdetailmodel::Season>> seasons) {
    QPointer<ContentShowDetailsState> self(this);
    EpisodeProvider *episodes = Holders::episode();
    episodes->clearOldData();
    qint64 seasonId = 0;
    if (seasons && position >= 0 && position < seasons->size()) seasonId = seasons->at(position).id.value_or(0);
    co_await episodes->getEpisodeBySeason(seasonId, videoId(), 1);
    // A closed page has cleared the holders; its late episodes must not refill them.
    if (!self || self->closing()) co_return;
    // The show holder finds the episode to resume in the season now shown, so the watch button
    // and the resume index follow the season switch.
    ShowDetailsProvider *show = Holders::showDetails();
    show->setEpisodeBySeason(episodes->episodeList());
    const int at = show->mCurrentEpiPos();
    const auto &list = episodes->episodeList();
    if (isOk(episodes->episodeBySeasonModel()) && !list.isEmpty() && at >= 0 && at < list.size()) {
        const auto &episode = list.at(at);
        const auto t = [](const std::optional<QString> &v) { return v.value_or(QString()); };
        Utils::setSubtitleURLs(t(episode.subtitleLang1), t(episode.subtitleLang2), t(episode.subtitleLang3),
                               t(episode.subtitle1), t(episode.subtitle2), t(episode.subtitle3));
    }
}
