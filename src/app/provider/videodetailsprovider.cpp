/*
 * Forwards like and bookmark taps to the inherited toggles and removes a title's record from the
 * viewer's download box. QML is given the object that Holders hands out, so pages and C++ code
 * share one detail state.
 */
#include "provider/videodetailsprovider.h"

#include "core/trace.h"
#include "provider/holders.h"
#include "provider/titledownloads.h"
#include "utils/objectstore.h"
#include "utils/pageguard.h"
#include "utils/sessionutils.h"
#include "utils/snackbarutils.h"
#include "utils/translations.h"

VideoDetailsProvider::VideoDetailsProvider(QObject *parent) : DetailHolder(parent) {}

VideoDetailsProvider *VideoDetailsProvider::create(QQmlEngine *, QJSEngine *) { return Holders::videoDetails(); }

void VideoDetailsProvider::setLikeDislike(qint64 subVideoType, qint64 videoId, qint64 videoType) {
    // The toggle takes the video type before the id, unlike this method. All three are qint64, so
    // swapped arguments would still compile.
    toggleLike(subVideoType, videoType, videoId);
}

void VideoDetailsProvider::setBookMark(QObject *context, qint64 videoType, qint64 subVideoType, qint64 videoId) {
    Q_UNUSED(context);
    toggleBookmark(subVideoType, videoType, videoId);
}

void VideoDetailsProvider::addRemoveDownload(QObject *context, std::optional<qint64> videoId,
                                             std::optional<qint64> videoType, std::optional<qint64> subVideoType) {
    // Taken before the removal and asked after it: with the page gone the record is still removed,
    // only the snack bar is left out.
    const PageGuard page(context);
    // The first of the session's three boxes holds the titles.
    const utils::Box box = utils::ObjectStore::instance().box(Utils::hiveBoxNames().value(0));
    const bool removed = titledownloads::removeTitle(box, videoId, videoType, subVideoType);
    TRACE("addRemoveDownload removed", removed);
    if (removed && page.stillShown())
        Utils::showSnackbar(QStringLiteral("success"), TEXT_KEY("download_remove_success"), true);
    // Listeners are told even when no record was found.
    notifyListeners();
}

void VideoDetailsProvider::clearProvider() { m_successModel = SuccessModel(); }
