#pragma once
// Continue-watching places the backend has not taken yet, kept in the settings store so that
// neither a backend that hangs nor quitting the program loses them. Leaving a player hands its
// place here and goes at once; the place is posted now, again whenever the backend answers
// another request, every little while, and at the next start. Until the backend has it, the
// holders of the continue-watching lists and of the title pages lay it over what they hold.
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <chrono>
#include <optional>

#include "model/contentdetailmodel.h"
#include "model/continuewatchingmodel.h"
#include "model/episodebyseasonmodel.h"
#include "model/sectionlistmodel.h"

namespace core {
class ClockTimer;
}

// Where one viewer stopped one title (a show: its episode), and what a continue-watching entry
// needs to show and resume it while the backend's list lacks it.
struct KeptPlace {
    QString userId;
    bool kids = false;
    qint64 videoId = 0;  // for an episode, the show's id
    qint64 episodeId = 0;
    qint64 videoType = 0;
    qint64 subVideoType = 0;
    qint64 stopTime = 0;  // milliseconds
    qint64 keptAt = 0;    // when it was left, milliseconds since the epoch
    qint64 typeId = 0;
    QString name;
    QString landscape;
    QString uploadType;
    QString videoUrl;  // for an episode, the episode's own address
    QString trailerUrl;
    qint64 durationMs = 0;  // 0: not known
    qint64 isPremium = 0, isBuy = 0, isRent = 0, rentBuy = 0;

    // One place per viewer, profile and title.
    bool sameTitle(const KeptPlace &other) const {
        return userId == other.userId && kids == other.kids && videoId == other.videoId &&
               videoType == other.videoType && subVideoType == other.subVideoType;
    }
};

class KeptPlaces : public QObject {
    Q_OBJECT
public:
    static KeptPlaces &instance();

    QList<KeptPlace> all() const;
    // Keeps the place (replacing an older one of the same title) and starts posting it.
    void keep(const KeptPlace &place);
    // Keeps the place without posting it: the program is on its way out.
    void keepQuietly(const KeptPlace &place);
    void forgetAll();

    // Posts the signed-in viewer's places one after another until the backend fails to answer;
    // each the backend answers is forgotten. A second call while one runs joins nothing and
    // returns at once.
    QCoro::Task<> sendAll();
    // The backend has just answered a request: the places go out if they wait for it.
    void backendAnswered();

    // The signed-in viewer's kept places laid over what a holder holds: their stop times win,
    // and a continue-watching list (a home row of video type 8 among them) gets the title it
    // lacks, and the titles left last at its head. True when anything changed.
    bool applyTo(ContinueWatchingModel &model) const { return applyTo(model.result); }
    bool applyTo(QList<continuewatchingmodel::Result> &entries) const;
    bool applyTo(QList<sectionlistmodel::Result> &sections) const;
    bool applyTo(ContentDetailModel &model) const;
    bool applyTo(QList<episodebyseasonmodel::Result> &episodes) const;

    // How long the places wait between tries while the backend does not answer.
    static constexpr std::chrono::milliseconds kRetryEvery{30000};

signals:
    // A place was kept or forgotten: what the screens hold may read it now.
    void changed();

private:
    explicit KeptPlaces(QObject *parent = nullptr);
    void save(const QList<KeptPlace> &places);
    QList<KeptPlace> viewerPlaces() const;
    void armRetry();

    bool m_sending = false;
    // The last try got no reply at all (a backend that hangs or is away), or none was made yet:
    // the next answer to any request sends the places.
    bool m_unreachable = true;
    core::ClockTimer *m_retry = nullptr;
};
