/*
 * Maps a title's type numbers to a page name, a holder tag and an argument map, and raises the
 * loading flag of the holder that the tag names. The lookup itself changes no holder, so it can be
 * used just to ask whether a title has a page; the flag goes up only when the caller then calls
 * raiseHolderLoading.
 */
#include "navigation/detailsroute.h"

#include "provider/clipsprovider.h"
#include "provider/holders.h"
#include "provider/showdetailsprovider.h"
#include "provider/videodetailsprovider.h"

namespace Utils {

void DetailsRoute::raiseHolderLoading() const {
    switch (holder) {
    case Holder::VideoDetails: Holders::videoDetails()->setLoading(); break;
    case Holder::ShowDetails: Holders::showDetails()->setLoading(); break;
    case Holder::Clips: Holders::clips()->setLoading(); break;
    }
}

std::optional<DetailsRoute> detailsRoute(qint64 videoType, qint64 subVideoType, qint64 videoId,
                                         qint64 typeId) {
    const QVariantMap titleIds{{QStringLiteral("videoId"), videoId},
                               {QStringLiteral("subVideoType"), subVideoType},
                               {QStringLiteral("videoType"), videoType},
                               {QStringLiteral("typeId"), typeId}};
    const DetailsRoute video{QStringLiteral("ContentVideoDetails"), DetailsRoute::Holder::VideoDetails,
                             titleIds};
    const DetailsRoute show{QStringLiteral("ContentShowDetails"), DetailsRoute::Holder::ShowDetails,
                            titleIds};
    switch (videoType) {
    case 1: return video;
    case 2: return show;
    case 5:
    case 6:
    case 7:
        // For these types the sub-type alone picks the page, while the arguments keep the original
        // type: type 6 with sub-type 2 opens the show page with videoType 6.
        if (subVideoType == 1) return video;
        if (subVideoType == 2) return show;
        return std::nullopt;
    case 8:
        return DetailsRoute{QStringLiteral("Clips"), DetailsRoute::Holder::Clips,
                            {{QStringLiteral("clipId"), videoId}, {QStringLiteral("fromPage"), QString()}}};
    default: return std::nullopt;
    }
}

}  // namespace Utils
