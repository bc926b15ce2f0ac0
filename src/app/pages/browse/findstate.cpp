#include "pages/browse/findstate.h"

#include <QPointer>

#include "core/clock.h"
#include "core/errors.h"
#include "core/task.h"
#include "core/trace.h"
#include "navigation/navigationutils.h"
#include "platform/platformservices.h"
#include "platform/speech.h"
#include "provider/findprovider.h"
#include "provider/holders.h"
#include "routes/webrouter.h"
#include "utils/constant.h"
#include "utils/navigator.h"
#include "utils/refreshrunner.h"
#include "utils/snackbarutils.h"

namespace {
QCoro::Task<> nothing() { co_return; }

const QString kTextKey = QStringLiteral("searchText");
}  // namespace

FindState::FindState(QObject *parent)
    : QObject(parent),
      findProvider(Holders::find()),
      m_refresh(new RefreshRunner(this)),
      m_voiceCheck(new core::ClockTimer(this)),
      m_typingPause(new core::ClockTimer(this)),
      m_entry(WebRouter::instance().currentEntry()) {
    connect(findProvider, &Holder::changed, this, &FindState::changed);
    connect(m_refresh, &RefreshRunner::refreshingChanged, this, &FindState::changed);
    m_voiceCheck->setInterval(kVoiceCheck);
    m_voiceCheck->setSingleShot(true);
    connect(m_voiceCheck, &core::ClockTimer::timeout, this, &FindState::voiceCheck);
    m_typingPause->setInterval(kTypingPause);
    m_typingPause->setSingleShot(true);
    connect(m_typingPause, &core::ClockTimer::timeout, this,
            [this] { core::spawn(getTabData(), "Find getTabData"); });
    const bool available = platform::PlatformServices::speech().initialize();
    TRACE("speech available", available);
    findProvider->setSpeechEnabled(available);
    // Shown again (its tab tapped, Back or Forward to it), the page comes back with what the
    // viewer typed and, while the holder has them, its hits: the text kept with this place in the
    // history, else the one the hits are of.
    // Hits found for another viewer or profile (a kids profile sees fewer) are not this one's.
    if (findProvider->searchText() && !findProvider->heldForViewer()) findProvider->clearProvider();
    const QVariant kept = WebRouter::instance().kept(m_entry, kTextKey);
    const std::optional<QString> &held = findProvider->searchText();
    if (kept.isValid() || held) {
        m_text = kept.isValid() ? kept.toString() : *held;
        m_returning = true;
        if (held && *held == m_text && !findProvider->searchDataList().isEmpty()) {
            m_searched = m_text;
            m_asked = true;
        }
    }
}

FindState::~FindState() {
    m_voiceCheck->stop();
    m_typingPause->stop();
    platform::PlatformServices::speech().stop();
    // The hits stay for the page shown next; a reply still on its way lands in the holder.
    findProvider->stopSpeech();
}

QString FindState::listView() const {
    // Until the first search is asked for (after the page's first frame) there is nothing to
    // call empty: the page opens on the placeholder, not on "no results".
    if (!m_asked) return QStringLiteral("shimmer");
    // Hits held for the text asked again stay on screen until its new ones arrive.
    if (findProvider->loading() && !findProvider->loadMore() && findProvider->searchDataList().isEmpty())
        return QStringLiteral("shimmer");
    if (findProvider->searchDataList().isEmpty())
        return m_failed != Failed::None ? QStringLiteral("failed") : QStringLiteral("empty");
    return QStringLiteral("grid");
}

bool FindState::loadMore() const { return findProvider->loadMore(); }
bool FindState::isListening() const { return findProvider->isListening(); }
bool FindState::refreshing() const { return m_refresh->refreshing(); }
QString FindState::currencySymbol() const { return Constant::currencySymbol.value_or(QString()); }

// ---- searches ---------------------------------------------------------------------------------

void FindState::start() {
    if (m_started) return;
    m_started = true;
    // Shown again: the kept text is searched afresh, over its hits when they are held.
    if (m_returning) core::spawn(getTabData(false), "Find getTabData");
    else core::spawn(getData(), "Find getData");
}

QCoro::Task<> FindState::getData() {
    QPointer<FindState> guard(this);
    m_asked = true;
    co_await searched(findProvider->getSearchContent(QString(), 1), Failed::Search);
    if (guard) emit changed();
}

// A failure of the latest search is shown (and handled): only a search that nothing replaced
// since may say so.
QCoro::Task<> FindState::searched(QCoro::Task<> load, Failed kind) {
    QPointer<FindState> guard(this);
    const quint64 run = kind == Failed::Search ? ++m_searchRun : m_searchRun;
    if (kind == Failed::Search || m_failed == Failed::FurtherPage) m_failed = Failed::None;
    try {
        co_await std::move(load);
    } catch (const core::RequestFailure &error) {
        TRACE("Find search failed", QString::fromUtf8(error.what()));
        if (!guard || run != m_searchRun) co_return;
        m_failed = kind;
        emit changed();
    }
}

void FindState::setText(const QString &text) {
    m_text = text;
    WebRouter::instance().keep(m_entry, kTextKey, m_text);
    emit textChanged();
}

void FindState::textEdited(const QString &text) {
    if (text == m_text) return;
    setText(text);
    // Each keystroke starts the wait again: the search goes once the viewer pauses.
    m_typingPause->start();
}

void FindState::clearText() {
    m_typingPause->stop();
    if (!m_text.isEmpty()) setText(QString());
    core::spawn(getTabData(), "Find getTabData");
}

void FindState::submit() {
    TRACE("Find submitted", m_text);
    if (!m_typingPause->isActive()) return;
    m_typingPause->stop();
    core::spawn(getTabData(), "Find getTabData");
}

QCoro::Task<> FindState::getTabData() { return getTabData(true); }

QCoro::Task<> FindState::getTabData(bool fromTop) {
    m_typingPause->stop();
    // The same text asked again (a refresh, a retry, the page shown again) keeps its hits until
    // the new ones arrive.
    const bool sameText = m_asked && m_searched == m_text;
    m_asked = true;
    m_searched = m_text;
    if (fromTop) emit scrollToTop();
    // A page of the previous text still on its way is dropped by the holder.
    m_paging.reset();
    // A further page of the previous text may still be on its way: its flag would keep the
    // placeholder away and show "no results" while the new search loads.
    findProvider->setLoadMore(false);
    findProvider->setLoading();
    if (!sameText) findProvider->clearSearchData();
    return searched(findProvider->getSearchContent(m_text, 1), Failed::Search);
}

void FindState::endReached() {
    if (findProvider->morePage() != std::optional<bool>(true)) return;
    if (findProvider->loading() && !findProvider->loadMore()) return;
    if (m_paging.inFlight()) return;
    findProvider->setLoadMore(true);
    const qint64 current = findProvider->currentPage().value_or(0);
    QPointer<FindState> guard(this);
    m_paging.fire([guard, current]() -> QCoro::Task<> {
        if (!guard) return nothing();
        return guard->fetchNewPageData(current);
    }, "Find fetchNewPageData");
}

QCoro::Task<> FindState::fetchNewPageData(qint64 current) {
    QPointer<FindState> guard(this);
    TRACE("Find currentPage", current);
    co_await searched(findProvider->getSearchContent(m_text, current + 1), Failed::FurtherPage);
    if (guard) emit changed();
}

void FindState::retry() {
    if (findProvider->loading() || m_paging.inFlight()) return;
    if (m_failed == Failed::FurtherPage) {
        endReached();
        return;
    }
    if (m_failed == Failed::Search) core::spawn(getTabData(), "Find retry");
}

void FindState::refresh() {
    QPointer<FindState> guard(this);
    // The search for the field's text, as it stands (the empty text lists titles as at opening).
    m_refresh->pull([guard]() -> QCoro::Task<> {
        if (!guard) return nothing();
        return guard->getTabData();
    }, "Find refresh");
}

// ---- voice input ------------------------------------------------------------------------------

void FindState::startVoice() {
    if (findProvider->isListening()) return;
    findProvider->setSpeechListening(true);
    QPointer<FindState> guard(this);
    const bool started = platform::PlatformServices::speech().listen([guard](const QString &words) {
        if (guard) guard->onSpeechResult(words);
    });
    if (!started) {
        findProvider->setSpeechListening(false);
        Utils::showSnackbar(QStringLiteral("info"), QStringLiteral("speechnotavailable"), true);
        return;
    }
    m_voiceCheck->start();
}

void FindState::onSpeechResult(const QString &words) {
    findProvider->setSpeechLastWord(words);
    if (words.isEmpty()) return;
    setText(words);
    findProvider->setSpeechListening(false);
    m_voiceCheck->stop();
    m_typingPause->stop();
    core::spawn(getTabData(), "Find voice search");
}

void FindState::voiceCheck() {
    if (!findProvider->isListening()) return;
    // Nothing recognised in time: the recogniser stops, with a word only when nothing was typed.
    if (m_text.isEmpty()) Utils::showSnackbar(QStringLiteral("info"), QStringLiteral("speechnotavailable"), true);
    stopListening();
}

void FindState::stopListening() {
    platform::PlatformServices::speech().stop();
    findProvider->setSpeechLastWord(QString());
    findProvider->setSpeechListening(false);
}

// ---- taps -------------------------------------------------------------------------------------

bool FindState::showBack() const {
    return m_fromPage == QLatin1String("home") || (WebRouter::instance().enabled() && WebRouter::instance().canGoBack());
}

void FindState::back() {
    // By address the page is the only route: back is the address history's.
    if (WebRouter::instance().enabled() && !Navigator::instance().canPop()) {
        WebRouter::instance().back();
        return;
    }
    if (m_fromPage != QLatin1String("home")) return;
    if (Navigator::instance().canPop()) Navigator::instance().popRouteOf(this);
}

void FindState::open(int row) {
    const auto &hits = findProvider->searchDataList();
    if (row < 0 || row >= hits.size()) return;
    const auto &hit = hits.at(row);
    TRACE("Find open position", row);
    core::spawn(Utils::openDetails(this, QString(), hit.subVideoType.value_or(0), hit.typeId.value_or(0),
                                   hit.id.value_or(0), hit.videoType.value_or(0)),
                "Find openDetails");
}
