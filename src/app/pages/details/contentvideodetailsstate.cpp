#include "pages/details/contentvideodetailsstate.h"

#include "provider/holders.h"
#include "provider/videodetailsprovider.h"
#include "provider/videodownloadprovider.h"
#include "utils/formatutils.h"
#include "utils/playerutils.h"

ContentVideoDetailsState::ContentVideoDetailsState(QObject *parent)
    : DetailPageState(Holders::videoDetails(), parent) {}

ContentVideoDetailsState::~ContentVideoDetailsState() {
    beginClosing();
    VideoDownloadProvider *downloads = Holders::videoDownload();
    if (downloads->downloadProgress() >= 100) {
        downloads->clearProvider();
        Holders::videoDetails()->clearProvider();
    }
    releaseTrailer();
}

void ContentVideoDetailsState::afterDetailLoaded(const contentdetailmodel::Result &record) {
    const auto t = [](const std::optional<QString> &v) { return v.value_or(QString()); };
    Utils::setSubtitleURLs(t(record.subtitleLang1), t(record.subtitleLang2), t(record.subtitleLang3),
                           t(record.subtitle1), t(record.subtitle2), t(record.subtitle3));
}

std::optional<QString> ContentVideoDetailsState::durationPart(const contentdetailmodel::Result &record) const {
    if (!record.videoDuration) return std::nullopt;
    return *record.videoDuration > 0 ? Utils::convertTimeToText(*record.videoDuration) : QString();
}

bool ContentVideoDetailsState::premium(const contentdetailmodel::Result &record) const {
    return record.isPremium.value_or(0) == 1;
}
