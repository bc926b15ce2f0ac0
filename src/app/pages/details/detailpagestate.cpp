#include "pages/details/detailpagestate.h"

#include <QDateTime>
#include <QTimer>
#include <QVideoSink>
#include <exception>

#include "core/clock.h"
#include "core/task.h"
#include "core/trace.h"
#include "navigation/navigationutils.h"
#include "navigation/playerutils.h"
#include "platform/platformservices.h"
#include "platform/urllauncher.h"
#include "players/qtvideocontroller.h"
#include "provider/holders.h"
#include "provider/videobyidprovider.h"
#include "provider/viewallprovider.h"
#include "subscription/unrecordedpayments.h"
#include "utils/adhelper.h"
#include "utils/constant.h"
#include "utils/formatutils.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"
#include "utils/sessionutils.h"
#include "utils/translations.h"

namespace {

VideoControllerFactory &trailerFactory() {
    static VideoControllerFactory factory;
    return factory;
}

QString text(const std::optional<QString> &value) { return value.value_or(QString()); }

// How close to its end a stopped trailer counts as played through.
constexpr std::chrono::milliseconds kEndSlack{300};

QCoro::Task<> captureFailure(QCoro::Task<> task, std::shared_ptr<std::exception_ptr> failure) {
    try {
        co_await std::move(task);
    } catch (...) {
        *failure = std::current_exception();
    }
}

// The detail pages that exist, to tell which of them share a holder.
QList<const DetailPageState *> &livePages() {
    static QList<const DetailPageState *> pages;
    return pages;
}

QString describe(const std::exception_ptr &failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

}  // namespace

void DetailPageState::setTrailerFactory(VideoControllerFactory factory) { trailerFactory() = std::move(factory); }

DetailPageState::WarmUp DetailPageState::warmUpOf(const QString &link) {
    return {.muted = link.contains(QLatin1String(".m3u8")),
            .settle = link.toLower().endsWith(QLatin1String(".m3u8"))};
}

QDate DetailPageState::parseReleaseDate(const QString &raw) {
    const QString value = raw.trimmed();
    if (value.isEmpty()) return {};
    // A date alone, or a date with a time of day after a "T" or a space, with or without a zone.
    if (value.size() == 10) return QDate::fromString(value, Qt::ISODate);
    QString withT = value;
    if (withT.size() > 10 && withT.at(10) == QLatin1Char(' ')) withT[10] = QLatin1Char('T');
    const QDateTime parsed = QDateTime::fromString(withT, Qt::ISODateWithMs);
    return parsed.isValid() ? parsed.date() : QDate();
}

DetailPageState::DetailPageState(DetailHolder *holder, QObject *parent) : QObject(parent), m_holder(holder) {
    livePages().append(this);
    // Opened by the navigation routines, the holder is already loading: the first frame shows
    // the placeholder.
    m_viewState = m_holder->loading() ? ViewState::Loading : ViewState::Empty;
    connect(m_holder, &Holder::changed, this, &DetailPageState::lowerChanged);
    connect(m_holder, &Holder::changed, this, &DetailPageState::actionsChanged);
    // Dates carry the month names and digits of the interface language.
    connect(&Translations::instance(), &Translations::languageChanged, this, &DetailPageState::changed);
    connect(&Translations::instance(), &Translations::languageChanged, this, &DetailPageState::actionsChanged);
    // The year and the running time are written in the language's words and digits.
    connect(&Translations::instance(), &Translations::languageChanged, this, &DetailPageState::refreshInfoLine);
    connect(&Navigator::instance(), &Navigator::stackChanged, this, &DetailPageState::followStack);
    // A paid rental waiting to be recorded is not offered for payment again.
    connect(&UnrecordedPayments::instance(), &UnrecordedPayments::keptChanged, this, &DetailPageState::actionsChanged);
    connect(&UnrecordedPayments::instance(), &UnrecordedPayments::keptPaymentRecorded, this,
            &DetailPageState::afterKeptPaymentRecorded);
}

bool DetailPageState::onTop() const {
    const Navigator &navigator = Navigator::instance();
    const RouteInfo mine = navigator.routeOf(this);
    // A page outside the navigator has nothing over it.
    return mine.isNull() || navigator.current() == mine;
}

void DetailPageState::followStack() {
    if (m_closing) return;
    if (!onTop()) {
        // A page or sheet over this one silences the trailer until this page is on top again.
        if (m_trailer && m_trailer->isPlaying()) {
            m_trailerCovered = true;
            m_trailer->pause();
        }
        return;
    }
    if (m_trailerCovered) {
        m_trailerCovered = false;
        if (m_trailer && m_trailer->isInitialized() && !m_trailerCompleted)
            core::spawn(m_trailer->play(), "Trailer resume");
    }
    // A page leaving the stack has nothing to reload, nor one not started or reloading already.
    if (Navigator::instance().routeOf(this).isNull() || !m_started || m_reloading) return;
    // Back from another title of the same kind: the shared holder holds (or is reading) that
    // title now, or was made to load it by a page that went before it read; this page's own
    // request supersedes it. A read this page put off while it was covered is made now. Its own
    // read still on its way is left to land.
    const bool holderOnAnother = m_holder->reading()
                                     ? m_holder->currentIds() != m_ids
                                     : m_holder->loading() || m_holder->lastIds() != m_ids;
    if (m_readWhenOnTop || holderOnAnother) {
        m_readWhenOnTop = false;
        m_reloading = true;
        m_holder->setLoading();
        scheduleRedraw();
        core::spawn(reloadWhenBack(), "DetailPage reload");
    }
}

bool DetailPageState::putOffWhileCovered() {
    const Navigator &navigator = Navigator::instance();
    const QList<RouteInfo> routes = navigator.routes();
    const qsizetype mine = routes.indexOf(navigator.routeOf(this));
    if (mine < 0) return false;
    for (const DetailPageState *other : livePages()) {
        if (other == this || other->m_holder != m_holder || other->m_closing) continue;
        if (routes.indexOf(navigator.routeOf(other)) > mine) {
            m_readWhenOnTop = true;
            return true;
        }
    }
    return false;
}

QCoro::Task<> DetailPageState::reloadWhenBack() {
    QPointer<DetailPageState> self(this);
    co_await reloadOwnTitle();
    if (self) self->m_reloading = false;
}

QCoro::Task<> DetailPageState::reloadOwnTitle() { co_await getData(true); }

DetailPageState::~DetailPageState() {
    livePages().removeAll(this);
    releaseTrailer();
}

void DetailPageState::setVideoId(qint64 v) {
    if (m_ids.videoId == v) return;
    m_ids.videoId = v;
    emit idsChanged();
}
void DetailPageState::setSubVideoType(qint64 v) {
    if (m_ids.subVideoType == v) return;
    m_ids.subVideoType = v;
    emit idsChanged();
}
void DetailPageState::setVideoType(qint64 v) {
    if (m_ids.videoType == v) return;
    m_ids.videoType = v;
    emit idsChanged();
}
void DetailPageState::setTypeId(qint64 v) {
    if (m_ids.typeId == v) return;
    m_ids.typeId = v;
    emit idsChanged();
}

bool DetailPageState::alive() const { return !m_closing && PageGuard(this).stillShown(); }

const contentdetailmodel::Result *DetailPageState::ownRecord() const {
    const ContentDetailModel &reply = m_holder->contentDetailModel();
    if (!isOk(reply) || reply.result.isEmpty()) return nullptr;
    // A reply of another title (a page opened before, or a request that failed for this one)
    // is never shown as this title.
    if (m_holder->lastIds() != m_ids) return nullptr;
    return &reply.result.first();
}

// ---- page state ---------------------------------------------------------------------------------

void DetailPageState::redraw() {
    const contentdetailmodel::Result *record = ownRecord();
    if (m_holder->loading()) {
        m_viewState = ViewState::Loading;
    } else if (!record) {
        // A failed reload of a title whose detail is still held keeps its page.
        m_viewState = ViewState::Empty;
    } else {
        m_viewState = ViewState::Page;
    }
    if (record && m_viewState == ViewState::Page) {
        m_shown = *record;
        m_infoParts = infoPartsOf(*record);
        m_premiumTag = premium(*record);
    } else if (m_viewState != ViewState::Loading) {
        m_shown.reset();
        m_infoParts.clear();
        m_premiumTag = false;
    }
    updateTrailerShown();
    emit changed();
    emit actionsChanged();
}

QStringList DetailPageState::infoPartsOf(const contentdetailmodel::Result &record) const {
    QStringList parts;
    const QDate date = parseReleaseDate(text(record.releaseDate));
    if (date.isValid()) parts << Utils::shownNumber(date.year());
    if (std::optional<QString> duration = durationPart(record)) parts << *duration;
    return parts;
}

void DetailPageState::refreshInfoLine() {
    if (m_viewState != ViewState::Page || !m_shown) return;
    const QStringList parts = infoPartsOf(*m_shown);
    const bool tag = premium(*m_shown);
    if (parts == m_infoParts && tag == m_premiumTag) return;
    m_infoParts = parts;
    m_premiumTag = tag;
    emit changed();
}

void DetailPageState::scheduleRedraw() {
    QPointer<DetailPageState> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->alive()) self->redraw();
    });
}

QString DetailPageState::emptyTitleKey() const {
    return Constant::userIsKid == true ? QStringLiteral("not_in_kids_profile") : QStringLiteral("title_not_available");
}

QString DetailPageState::title() const { return m_shown ? text(m_shown->name) : QString(); }

QString DetailPageState::posterUrl() const {
    if (!m_shown) return {};
    // Only a landscape picture that is exactly empty gives way to the portrait one.
    if (m_shown->landscape && m_shown->landscape->isEmpty()) return text(m_shown->thumbnail);
    return text(m_shown->landscape);
}

QString DetailPageState::releaseDateText() const {
    if (!m_shown || m_ids.videoType != 5) return {};
    const QDate date = parseReleaseDate(text(m_shown->releaseDate));
    if (!date.isValid()) return {};
    return Utils::shownDate(date);
}

QString DetailPageState::categoryLine() const {
    return m_shown ? Utils::convertHalfStopToVLine(text(m_shown->categoryName)) : QString();
}

QString DetailPageState::languageLine() const { return m_shown ? text(m_shown->languageName) : QString(); }

QString DetailPageState::descriptionHtml() const { return m_shown ? text(m_shown->description) : QString(); }

// ---- lower block --------------------------------------------------------------------------------

QVariantList DetailPageState::related() const {
    QVariantList out;
    if (!ownRecord()) return out;
    for (const auto &item : m_holder->relatedContentModel().result) {
        out.append(QVariantMap{
            {QStringLiteral("id"), item.id.value_or(0)},
            {QStringLiteral("typeId"), item.typeId.value_or(0)},
            {QStringLiteral("videoType"), item.videoType.value_or(0)},
            {QStringLiteral("subVideoType"), item.subVideoType.value_or(0)},
            {QStringLiteral("name"), text(item.name)},
            {QStringLiteral("thumbnail"), text(item.thumbnail)},
            {QStringLiteral("isTitle"), item.isTitle.value_or(0) == 1},
        });
    }
    return out;
}

QVariantList DetailPageState::cast() const {
    QVariantList out;
    const contentdetailmodel::Result *record = ownRecord();
    if (!record) return out;
    for (const auto &person : record->cast) {
        out.append(QVariantMap{{QStringLiteral("id"), person.id.value_or(0)},
                               {QStringLiteral("name"), text(person.name)},
                               {QStringLiteral("image"), text(person.image)}});
    }
    return out;
}

QVariantMap DetailPageState::director() const {
    if (!m_directorList || m_directorList->isEmpty()) return {};
    const contentdetailmodel::Cast &first = m_directorList->first();
    return {{QStringLiteral("id"), first.id.value_or(0)},
            {QStringLiteral("name"), text(first.name)},
            {QStringLiteral("image"), text(first.image)},
            {QStringLiteral("personalInfo"), text(first.personalInfo)}};
}

// ---- data step ----------------------------------------------------------------------------------

void DetailPageState::start() {
    if (m_started) return;
    m_started = true;
    core::spawn(getData(false), "DetailPage getData");
}

void DetailPageState::retry() {
    if (!m_detailFailed || m_holder->loading()) return;
    core::spawn(getData(true), "DetailPage retry");
}

QCoro::Task<> DetailPageState::getData(bool forceRefresh) {
    QPointer<DetailPageState> self(this);
    // A page under another title page of its kind (a link's, over the player this page started)
    // must not take the holder they share from the page above: it reads when it is on top again.
    if (putOffWhileCovered()) co_return;
    if (raisesLoadingOnDataStep()) m_holder->setLoading();
    Utils::getCurrencySymbol();
    m_rentStatus = Utils::configByStatus(QStringLiteral("rent_status"));

    const DetailHolder::Ids ids = m_ids;
    DetailHolder *holder = m_holder;
    auto detailFailure = std::make_shared<std::exception_ptr>();
    auto relatedFailure = std::make_shared<std::exception_ptr>();
    QCoro::Task<> detail = captureFailure(
        holder->getContentDetails(ids.typeId, ids.videoType, ids.videoId, ids.subVideoType, forceRefresh),
        detailFailure);
    QCoro::Task<> relatedLoad = captureFailure(
        holder->getRelatedContent(ids.typeId, ids.videoType, ids.videoId, ids.subVideoType), relatedFailure);
    // A page built before its holder was loading (opened by its address) shows the placeholder
    // while the reply is on its way, not the empty state.
    scheduleRedraw();
    co_await core::whenAll(std::move(detail), std::move(relatedLoad));

    if (*relatedFailure) qWarning().noquote() << "Related titles failed:" << describe(*relatedFailure);
    if (!self || !self->alive()) co_return;
    if (!*detailFailure && holder->currentIds() != ids) {
        // Another read took the holder while this one was on its way, and its reply will never
        // be this page's: read again now on top, or once on top again.
        if (!Navigator::instance().routeOf(this).isNull() && !putOffWhileCovered())
            core::spawn(getData(forceRefresh), "DetailPage read again");
        co_return;
    }
    // A failed detail request shows the failure at once, over this title's detail still held,
    // never over the reply of a title opened before.
    m_detailFailed = bool(*detailFailure);
    if (*detailFailure) {
        qWarning().noquote() << "Details failed:" << describe(*detailFailure);
        scheduleRedraw();
        co_return;
    }
    if (const contentdetailmodel::Result *record = ownRecord()) {
        const contentdetailmodel::Result copy = *record;
        setUpTrailer(copy);
        afterDetailLoaded(copy);
        if (!copy.cast.isEmpty()) {
            QList<contentdetailmodel::Cast> directors;
            for (const auto &person : copy.cast)
                if (person.type == QLatin1String("Director")) directors.append(person);
            m_directorList = directors;
            emit lowerChanged();
        }
    }
    scheduleRedraw();
}

void DetailPageState::refresh() {
    if (m_refreshing) return;
    core::spawn(refreshLater(), "DetailPage refresh");
}

QCoro::Task<> DetailPageState::refreshLater() {
    QPointer<DetailPageState> self(this);
    m_refreshing = true;
    emit changed();
    co_await core::sleepFor(kRefreshDelay);
    if (!self) co_return;
    m_refreshing = false;
    emit changed();
    if (m_closing || putOffWhileCovered()) co_return;
    m_holder->setLoading();
    scheduleRedraw();
    core::spawn(getData(true), "DetailPage getData");
}

// ---- taps ---------------------------------------------------------------------------------------

void DetailPageState::openLink(const QString &link) {
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    if (link.trimmed().isEmpty() || !url.isValid()) return;
    // The description comes from the backend: only web addresses leave the application.
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        qWarning().noquote() << "Description link refused:" << scheme;
        return;
    }
    platform::PlatformServices::urlLauncher().launch(url);
}

void DetailPageState::openPerson(qint64 id, const QString &name) {
    core::spawn(openPersonTask(id, name), "DetailPage openPerson");
}

void DetailPageState::openDirector() {
    if (!m_directorList || m_directorList->isEmpty()) return;
    const contentdetailmodel::Cast &first = m_directorList->first();
    const qint64 id = first.id.value_or(0);
    const QString name = text(first.name);
    if (directorThroughAdGate()) {
        QPointer<DetailPageState> self(this);
        AdHelper::showAdOnPostClick([self, id, name] {
            if (self) core::spawn(self->openPersonTask(id, name), "DetailPage openDirector");
        });
    } else {
        core::spawn(openPersonTask(id, name), "DetailPage openDirector");
    }
}

QCoro::Task<> DetailPageState::openPersonTask(qint64 id, QString name) {
    Holders::videoByID()->setLoading();
    if (!alive()) co_return;
    openPersonPage(id, name);
}

void DetailPageState::openPersonPage(qint64 id, const QString &name) {
    Navigator::instance().pushPage(QStringLiteral("ContentByID"),
                                   {{QStringLiteral("title"), name},
                                    {QStringLiteral("layoutType"), QStringLiteral("ByCast")},
                                    {QStringLiteral("itemId"), id}});
}

void DetailPageState::openRelated(int index) {
    const auto &items = m_holder->relatedContentModel().result;
    if (index < 0 || index >= items.size() || !alive()) return;
    const auto &item = items.at(index);
    openRelatedPage(item.videoType.value_or(0), item.typeId.value_or(0), item.id.value_or(0),
                    item.subVideoType.value_or(0));
}

void DetailPageState::openRelatedPage(qint64 videoType, qint64 typeId, qint64 videoId, qint64 subVideoType) {
    core::spawn(Utils::openDetailsWithReplace(this, QString(), subVideoType, typeId, videoId, videoType),
                "DetailPage openRelated");
}

void DetailPageState::openViewAll() {
    Holders::viewAll()->setLoading();
    if (!alive()) return;
    openViewAllPage();
}

void DetailPageState::openViewAllPage() {
    Navigator::instance().pushPage(QStringLiteral("ViewAll"),
                                   {{QStringLiteral("title"), QStringLiteral("customer_also_watch")},
                                    {QStringLiteral("videoId"), m_ids.videoId},
                                    {QStringLiteral("subVideoType"), m_ids.subVideoType},
                                    {QStringLiteral("videoType"), m_ids.videoType},
                                    {QStringLiteral("typeId"), m_ids.typeId}});
}

// ---- trailer ------------------------------------------------------------------------------------

QObject *DetailPageState::videoSinkObject() const { return m_videoSink; }

void DetailPageState::setVideoSinkObject(QObject *sink) {
    m_videoSink = qobject_cast<QVideoSink *>(sink);
    if (m_trailer) m_trailer->setVideoSink(m_videoSink);
    emit trailerChanged();
}

void DetailPageState::setUpTrailer(const contentdetailmodel::Result &record) {
    const QString link = text(record.trailerUrl).trimmed();
    const QString type = text(record.trailerType).trimmed().toLower();
    if (link.isEmpty()) return;
    if (type == QLatin1String("youtube")) {
        // No YouTube player exists on the desktop: there is nothing to rewind, and a new
        // attempt fails as the first one did.
        core::spawn(loadTrailer(link, type), "Trailer");
        return;
    }
    if (m_trailer) {
        m_trailerCompleted = false;
        core::spawn(m_trailer->seekTo(std::chrono::milliseconds(0)), "Trailer seek");
        updateTrailerShown();
        return;
    }
    core::spawn(loadTrailer(link, type), "Trailer");
}

QCoro::Task<> DetailPageState::loadTrailer(QString link, QString type) {
    QPointer<DetailPageState> self(this);
    link = link.trimmed();
    type = type.trimmed().toLower();
    const bool autoPlay = Utils::getTrailerAutoPlay();
    if (link.isEmpty()) co_return;
    if (type == QLatin1String("youtube")) {
        qWarning().noquote() << "Trailer init error: no YouTube player on this platform";
        co_return;
    }
    VideoController *controller = nullptr;
    try {
        const QUrl url(link, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        // A trailer address comes from the backend: only web streams are played.
        if (!url.isValid() || url.host().isEmpty() ||
            (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
            throw VideoError("not a web address");
        m_trailer = trailerFactory() ? trailerFactory()(url) : std::make_unique<QtVideoController>(url);
        controller = m_trailer.get();
        if (m_videoSink) controller->setVideoSink(m_videoSink);
        watchTrailer();

        co_await controller->initialize();
        // The page (or the player) is gone: nothing more to prepare.
        const auto gone = [&] { return !self || self->m_closing || self->m_trailer.get() != controller; };
        if (gone()) co_return;
        const WarmUp warmUp = warmUpOf(link);
        if (warmUp.muted) {
            // A stream's first segments load while it plays muted for a moment.
            controller->setVolume(0);
            co_await controller->play();
            if (gone()) co_return;
            co_await core::sleepFor(kHlsWarmUp);
            if (gone()) co_return;
            controller->pause();
            controller->setVolume(1);
        }
        if (warmUp.settle) {
            co_await core::sleepFor(kHlsSettle);
            if (gone()) co_return;
        }
        controller->setLooping(false);
        controller->setVolume(1);
        if (autoPlay && onTop()) {
            co_await controller->play();
            if (gone()) co_return;
        } else if (autoPlay) {
            // Ready under another page: it starts when this page is on top again.
            m_trailerCovered = true;
        }
        updateTrailerShown();
        scheduleRedraw();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Trailer init error:" << e.what();
    }
}

void DetailPageState::watchTrailer() {
    VideoController *controller = m_trailer.get();
    connect(controller, &VideoController::changed, this, [this, controller] {
        if (m_trailer.get() != controller) return;
        const QString error = controller->errorText();
        if (!error.isEmpty() && error != m_trailerError) qWarning().noquote() << "Trailer error:" << error;
        m_trailerError = error;
        const auto duration = controller->duration();
        if (controller->isInitialized() && !controller->isPlaying() && duration.count() > 0 &&
            controller->position() + kEndSlack >= duration)
            m_trailerCompleted = true;
        updateTrailerShown();
    });
}

void DetailPageState::updateTrailerShown() {
    bool shown = false;
    // A trailer of the "youtube" type needs a YouTube player, which the desktop lacks.
    if (m_shown && !text(m_shown->trailerUrl).isEmpty() && m_shown->trailerType != QLatin1String("youtube")) {
        shown = m_trailer && m_trailer->isInitialized() && !m_trailerCompleted && m_trailer->isPlaying();
    }
    if (shown == m_trailerShown) return;
    m_trailerShown = shown;
    emit trailerChanged();
}

void DetailPageState::pauseTrailer() {
    if (m_trailer && m_trailer->isInitialized()) m_trailer->pause();
}

void DetailPageState::releaseTrailer() {
    m_closing = true;
    if (m_trailer) {
        disconnect(m_trailer.get(), nullptr, this, nullptr);
        m_trailer.reset();
    }
}
