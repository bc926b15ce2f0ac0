/*
 * Keeps the places as one JSON array under a single settings key: keeping or dropping a place
 * reads the array, changes the copy and writes it back, so memory holds just two flags and the
 * retry timer. A kept place starts a round of sendAll, which posts the viewer's places one by one
 * and drops each that got a reply. A round that ends with places left starts the timer, and an
 * answer to another request can start a round sooner. Meanwhile the applyTo overloads lay the
 * waiting places over lists and title pages their callers hold.
 */
#include "utils/keptplaces.h"

#include <QPointer>
#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>

#include "core/clock.h"
#include "core/errors.h"
#include "core/task.h"
#include "core/trace.h"
#include "model/envelope.h"
#include "model/successmodel.h"
#include "utils/sharedpre.h"
#include "webservice/apiservice.h"
#include "webservice/backendreach.h"
#include "webservice/sessionvalues.h"

namespace {
using Json = nlohmann::ordered_json;

// One value for the places of all viewers and profiles; viewerPlaces picks out the current one's
// by userId and kids.
const QString kKey = QStringLiteral("keptPlaces");

// The type is checked first because get would throw on another one; a missing or mistyped value
// reads as empty.
QString text(const Json &object, const char *key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}
// Whole numbers only: a stored 1.5 or "15" reads as 0, like a missing key.
qint64 number(const Json &object, const char *key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

// The keys must match those fromJson reads: a field added on one side only comes back as its
// default.
Json toJson(const KeptPlace &p) {
    return Json{{"userId", p.userId.toStdString()},
                {"kids", p.kids},
                {"videoId", p.videoId},
                {"episodeId", p.episodeId},
                {"videoType", p.videoType},
                {"subVideoType", p.subVideoType},
                {"stopTime", p.stopTime},
                {"keptAt", p.keptAt},
                {"typeId", p.typeId},
                {"name", p.name.toStdString()},
                {"landscape", p.landscape.toStdString()},
                {"uploadType", p.uploadType.toStdString()},
                {"videoUrl", p.videoUrl.toStdString()},
                {"trailerUrl", p.trailerUrl.toStdString()},
                {"durationMs", p.durationMs},
                {"isPremium", p.isPremium},
                {"isBuy", p.isBuy},
                {"isRent", p.isRent},
                {"rentBuy", p.rentBuy}};
}

// Takes an entry with missing or mistyped fields without throwing; all() decides whether what came
// out is usable.
KeptPlace fromJson(const Json &j) {
    KeptPlace p;
    p.userId = text(j, "userId");
    const auto kids = j.find("kids");
    p.kids = kids != j.end() && kids->is_boolean() && kids->get<bool>();
    p.videoId = number(j, "videoId");
    p.episodeId = number(j, "episodeId");
    p.videoType = number(j, "videoType");
    p.subVideoType = number(j, "subVideoType");
    p.stopTime = number(j, "stopTime");
    p.keptAt = number(j, "keptAt");
    p.typeId = number(j, "typeId");
    p.name = text(j, "name");
    p.landscape = text(j, "landscape");
    p.uploadType = text(j, "uploadType");
    p.videoUrl = text(j, "videoUrl");
    p.trailerUrl = text(j, "trailerUrl");
    p.durationMs = number(j, "durationMs");
    p.isPremium = number(j, "isPremium");
    p.isBuy = number(j, "isBuy");
    p.isRent = number(j, "isRent");
    p.rentBuy = number(j, "rentBuy");
    return p;
}

// A missing number counts as 0, so an entry without subVideoType matches a place whose
// subVideoType is 0. Viewer and profile are not compared: the places passed in come from
// viewerPlaces, which has already filtered by both.
bool sameTitle(const KeptPlace &p, const std::optional<qint64> &id, const std::optional<qint64> &videoType,
               const std::optional<qint64> &subVideoType) {
    return id.value_or(0) == p.videoId && videoType.value_or(0) == p.videoType &&
           subVideoType.value_or(0) == p.subVideoType;
}

// The same place, not a newer one of the same title.
bool sameTry(const KeptPlace &a, const KeptPlace &b) {
    // keptAt tells apart two places of a title left twice at the same stop time.
    return a.sameTitle(b) && a.stopTime == b.stopTime && a.episodeId == b.episodeId && a.keptAt == b.keptAt;
}

// An unset slot differs from every value, so writing 0 into it counts as a change.
bool setValue(std::optional<qint64> &slot, qint64 value) {
    if (slot == value) return false;
    slot = value;
    return true;
}

// A continue-watching entry (of the list or of a home row) brought to the kept place.
template <class Entry>
bool bringUpToDate(Entry &entry, const KeptPlace &p) {
    bool changed = setValue(entry.stopTime, p.stopTime);
    if (p.episodeId != 0 && (!entry.episode || entry.episode->id.value_or(0) != p.episodeId)) {
        // Another episode of the show than the backend's entry names: the entry resumes the kept one.
        sectionlistmodel::Episode episode;
        // Starts from an empty episode, so nothing of the one it replaces stays behind.
        episode.id = p.episodeId;
        episode.showId = p.videoId;
        episode.video320 = p.videoUrl;
        episode.videoUploadType = p.uploadType;
        // An unknown duration stays unset instead of becoming 0.
        if (p.durationMs > 0) episode.videoDuration = p.durationMs;
        entry.episode = episode;
        changed = true;
    }
    return changed;
}

// Builds the entry for a title the list lacks; bringUpToDate then adds the stop time and, for a
// show, the episode.
template <class Entry>
Entry entryOf(const KeptPlace &p) {
    Entry entry;
    entry.id = p.videoId;
    entry.typeId = p.typeId;
    entry.videoType = p.videoType;
    entry.subVideoType = p.subVideoType;
    entry.name = p.name;
    entry.landscape = p.landscape;
    entry.videoUploadType = p.uploadType;
    entry.trailerUrl = p.trailerUrl;
    entry.isPremium = p.isPremium;
    entry.isBuy = p.isBuy;
    entry.isRent = p.isRent;
    entry.rentBuy = p.rentBuy;
    entry.isTitle = 1;
    // For a show, address and duration belong to the episode, so the entry's own stay unset.
    if (p.episodeId == 0) {
        entry.video320 = p.videoUrl;
        if (p.durationMs > 0) entry.videoDuration = p.durationMs;
    }
    bringUpToDate(entry, p);
    return entry;
}

// The places laid over one continue-watching list: the kept titles at its head, the one left
// last first, the others after them in the order they came. Only a real change answers true, so
// laying them over again changes nothing.
template <class Entry>
bool applyToList(QList<Entry> &list, const QList<KeptPlace> &places) {
    // Works on a copy, so that the result can be compared with the untouched list at the end.
    QList<Entry> updated = list;
    auto matches = [](const KeptPlace &p) {
        return [&p](const Entry &e) { return sameTitle(p, e.id, e.videoType, e.subVideoType); };
    };
    // After this loop every place has an entry, which is why the find_if below can be dereferenced
    // unchecked.
    for (const KeptPlace &p : places) {
        const auto found = std::find_if(updated.begin(), updated.end(), matches(p));
        if (found == updated.end()) updated.append(entryOf<Entry>(p));
        else bringUpToDate(*found, p);
    }
    QList<Entry> ordered;
    ordered.reserve(updated.size());
    // With places B, C and a list A, B, the copy has become A, B, C and the result is B, C, A.
    for (const KeptPlace &p : places) ordered.append(*std::find_if(updated.begin(), updated.end(), matches(p)));
    for (const Entry &e : updated)
        if (std::none_of(places.begin(), places.end(), [&e](const KeptPlace &p) {
                return sameTitle(p, e.id, e.videoType, e.subVideoType);
            }))
            ordered.append(e);
    // Order counts as well: a list already reading B, C, A with the same values compares equal and
    // is left alone.
    if (ordered == list) return false;
    list = std::move(ordered);
    return true;
}
}  // namespace

KeptPlaces &KeptPlaces::instance() {
    // Created on first use and not deleted, so the destruction of statics at exit does not touch
    // it.
    static KeptPlaces *places = new KeptPlaces();
    return *places;
}

KeptPlaces::KeptPlaces(QObject *parent) : QObject(parent), m_retry(new core::ClockTimer(this)) {
    // Fires once per start; armRetry starts it again when a round ends, so the wait counts from
    // there and not from the previous tick.
    m_retry->setSingleShot(true);
    m_retry->setInterval(kRetryEvery);
    connect(m_retry, &core::ClockTimer::timeout, this, [this] { core::spawn(sendAll(), "kept places retry"); });
    connect(&BackendReach::instance(), &BackendReach::answered, this, &KeptPlaces::backendAnswered);
}

QList<KeptPlace> KeptPlaces::all() const {
    QList<KeptPlace> places;
    std::optional<QString> stored;
    try {
        stored = SharedPre().read(kKey);
    } catch (const std::exception &e) {
        TRACE("kept places unreadable", QString::fromUtf8(e.what()));
    }
    if (!stored) return places;
    // The false turns parse exceptions off: malformed text gives a discarded value, which the
    // array check rejects.
    const Json list = Json::parse(stored->toStdString(), nullptr, false);
    if (!list.is_array()) return places;
    for (const Json &entry : list) {
        if (!entry.is_object()) continue;
        const KeptPlace p = fromJson(entry);
        // An entry without a title or an owner is passed over, and the next save leaves it out of
        // the store too.
        if (p.videoId != 0 && !p.userId.isEmpty()) places << p;
    }
    return places;
}

// Empty while nobody is signed in; an unset kids flag counts as a profile that is not a kid's.
QList<KeptPlace> KeptPlaces::viewerPlaces() const {
    QList<KeptPlace> places;
    const std::optional<QString> &user = SessionValues::userID;
    if (!user) return places;
    const bool kids = SessionValues::userIsKid.value_or(false);
    for (const KeptPlace &p : all())
        if (p.userId == *user && p.kids == kids) places << p;
    // Newest first: the order the viewer left them in.
    std::stable_sort(places.begin(), places.end(),
                     [](const KeptPlace &a, const KeptPlace &b) { return a.keptAt > b.keptAt; });
    return places;
}

// Replaces the whole stored array, so callers pass the places of all viewers and not just the
// current one's. An empty list removes the key.
void KeptPlaces::save(const QList<KeptPlace> &places) {
    SharedPre prefs;
    if (places.isEmpty()) {
        prefs.remove(kKey);
        return;
    }
    Json list = Json::array();
    for (const KeptPlace &p : places) list.push_back(toJson(p));
    prefs.save(kKey, QString::fromStdString(list.dump()));
}

// sameTitle ignores the episode, so a show has one place: leaving episode 7 replaces the place
// kept for episode 5.
void KeptPlaces::keepQuietly(const KeptPlace &place) {
    QList<KeptPlace> places = all();
    places.removeIf([&place](const KeptPlace &p) { return p.sameTitle(place); });
    places << place;
    save(places);
    TRACE("continue watching kept", place.videoId);
    emit changed();
}

// Stored before the post starts, so quitting meanwhile loses nothing. If a round is already
// running, the new call returns at once and the running loop finds the place when it reads the
// store again.
void KeptPlaces::keep(const KeptPlace &place) {
    keepQuietly(place);
    core::spawn(sendAll(), "kept places send");
}

// Drops the places of all viewers and returns to the starting state. A post under way finds its
// place gone afterwards and writes nothing back.
void KeptPlaces::forgetAll() {
    m_retry->stop();
    m_unreachable = true;
    save({});
    emit changed();
}

void KeptPlaces::backendAnswered() {
    // A backend that answered the post itself with a failure is asked again on the timer only:
    // every other answer would otherwise send it again.
    if (m_sending || !m_unreachable || !SessionValues::userID) return;
    // Reads the store, so it comes after the cheap flag checks.
    if (viewerPlaces().isEmpty()) return;
    core::spawn(sendAll(), "kept places after an answer");
}

void KeptPlaces::armRetry() {
    if (!viewerPlaces().isEmpty()) m_retry->start();
    else m_retry->stop();
}

// Runs one round, newest place first, until no untried place is left or a post gets no usable
// reply. m_sending spans the awaits and keeps a second round from posting the same places.
QCoro::Task<> KeptPlaces::sendAll() {
    if (m_sending) co_return;
    // The object may be destroyed during the await; this pointer then turns null.
    QPointer<KeptPlaces> self(this);
    m_sending = true;
    m_retry->stop();
    // Each place once per round, those kept while the round runs included.
    QList<KeptPlace> tried;
    const auto wasTried = [&tried](const KeptPlace &p) {
        return std::any_of(tried.begin(), tried.end(), [&p](const KeptPlace &t) { return sameTry(t, p); });
    };
    for (;;) {
        // Read afresh on each pass, because places may be kept or forgotten, or the viewer may
        // change, while a post waits.
        const QList<KeptPlace> waiting = viewerPlaces();
        const auto next = std::find_if(waiting.begin(), waiting.end(), [&](const KeptPlace &p) { return !wasTried(p); });
        if (next == waiting.end()) break;
        const KeptPlace place = *next;
        // Noted before the post, so that a place still in the store afterwards cannot be posted
        // endlessly within one round.
        tried << place;
        bool answered = false;
        bool unreachable = false;
        try {
            ApiService api;
            const SuccessModel reply =
                co_await api.addContinueWatching(QString::number(place.videoId), QString::number(place.episodeId),
                                                 QString::number(place.videoType),
                                                 QString::number(place.subVideoType), QString::number(place.stopTime));
            answered = true;
            // A refusal is the backend's answer too: trying it again would be refused again.
            if (!isOk(reply)) TRACE("kept place refused", reply.message.value_or(QString()));
        } catch (const core::TransportError &e) {
            TRACE("kept place not sent", QString::fromUtf8(e.what()));
            // Status 0 means no HTTP reply came, so the next answer to any request may start a
            // round. A status such as 500, or another kind of exception, leaves the retry to the
            // timer.
            unreachable = e.httpStatus() == 0;
        } catch (const std::exception &e) {
            TRACE("kept place not sent", QString::fromUtf8(e.what()));
        }
        // Must come before any member is touched after the await.
        if (!self) co_return;
        // The first failure ends the round; the places behind it wait for the next one.
        if (!answered) {
            m_unreachable = unreachable;
            break;
        }
        m_unreachable = false;
        // A newer place of the title kept meanwhile stays for the next round.
        QList<KeptPlace> places = all();
        // An unchanged size means the place was replaced or forgotten during the post, so there is
        // nothing to write or announce.
        const qsizetype before = places.size();
        places.removeIf([&place](const KeptPlace &p) { return sameTry(p, place); });
        if (places.size() != before) {
            save(places);
            TRACE("kept place sent", place.videoId);
            emit changed();
        }
    }
    m_sending = false;
    armRetry();
}

bool KeptPlaces::applyTo(QList<continuewatchingmodel::Result> &entries) const {
    const QList<KeptPlace> places = viewerPlaces();
    if (places.isEmpty()) return false;
    return applyToList(entries, places);
}

bool KeptPlaces::applyTo(QList<sectionlistmodel::Result> &sections) const {
    const QList<KeptPlace> places = viewerPlaces();
    if (places.isEmpty()) return false;
    bool changed = false;
    for (sectionlistmodel::Result &section : sections) {
        // Only the continue-watching rows resume from a place.
        if (section.videoType.value_or(0) != 8) continue;
        // applyToList stands left of the ||, so a change in an earlier row does not keep later
        // rows from being updated.
        changed = applyToList(section.data, places) || changed;
    }
    return changed;
}

// Places with an episode are passed over: their stop time belongs to the episode and not to the
// show's own page.
bool KeptPlaces::applyTo(ContentDetailModel &model) const {
    const QList<KeptPlace> places = viewerPlaces();
    bool changed = false;
    for (contentdetailmodel::Result &title : model.result)
        for (const KeptPlace &p : places)
            if (p.episodeId == 0 && sameTitle(p, title.id, title.videoType, title.subVideoType))
                changed = setValue(title.stopTime, p.stopTime) || changed;
    return changed;
}

// An episode that names no show is matched by its id alone, since value_or then supplies the
// place's own show id.
bool KeptPlaces::applyTo(QList<episodebyseasonmodel::Result> &episodes) const {
    const QList<KeptPlace> places = viewerPlaces();
    bool changed = false;
    for (episodebyseasonmodel::Result &episode : episodes)
        for (const KeptPlace &p : places)
            if (p.episodeId != 0 && episode.id.value_or(0) == p.episodeId &&
                episode.showId.value_or(p.videoId) == p.videoId)
                changed = setValue(episode.stopTime, p.stopTime) || changed;
    return changed;
}
