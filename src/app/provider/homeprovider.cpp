/*
 * Fetches the home screen's content types, languages, channels and genres through
 * paging::loadPlain, and keeps the tab selection. Each list has a generation of its own, so asking
 * for one leaves replies for the others valid. clearProvider() supersedes all four before it
 * empties the state.
 */
#include "provider/homeprovider.h"

#include "provider/holders.h"
#include "provider/pageload.h"
#include "webservice/apiservice.h"

HomeProvider::HomeProvider(QObject *parent) : Holder(parent) {}

HomeProvider *HomeProvider::create(QQmlEngine *, QJSEngine *) { return Holders::home(); }

// The only one of the four loads that is given the loading flag; the others pass nullptr.
QCoro::Task<> HomeProvider::getSectionType() {
    return paging::loadPlain<ApiService>(this, m_sectionTypeModel, &m_loading,
                                         {.resetEnvelope = false, .generation = &m_typeGeneration},
                                         "getSectionType", [](ApiService &api) { return api.sectionType(); });
}

QCoro::Task<> HomeProvider::getLanguage() {
    return paging::loadPlain<ApiService>(this, m_langaugeModel, nullptr,
                                         {.resetEnvelope = false, .generation = &m_languageGeneration},
                                         "getLanguage", [](ApiService &api) { return api.language(); });
}

QCoro::Task<> HomeProvider::getChannel() {
    return paging::loadPlain<ApiService>(this, m_channelModel, nullptr,
                                         {.resetEnvelope = false, .generation = &m_channelGeneration},
                                         "getChannel", [](ApiService &api) { return api.channel(); });
}

QCoro::Task<> HomeProvider::getGenres() {
    return paging::loadPlain<ApiService>(this, m_genresModel, nullptr,
                                         {.resetEnvelope = false, .generation = &m_genresGeneration},
                                         "getGenres", [](ApiService &api) { return api.genres(); });
}

void HomeProvider::setLoading() {
    m_loading = true;
    notifyListeners();
}

void HomeProvider::lowerLoading() {
    m_loading = false;
    notifyListeners();
}

// The index is stored unchecked. Choosing the home tab first, with -1, leaves the index as it was
// but raises m_tabChosen, so it counts as a choice.
void HomeProvider::setSelectedTab(int index) {
    m_selectedIndex = index;
    m_tabChosen = true;
    notifyListeners();
}

// Superseding marks the requests on their way as outdated, so that their replies cannot refill the
// models emptied below.
void HomeProvider::clearProvider() {
    m_typeGeneration.supersede();
    m_languageGeneration.supersede();
    m_channelGeneration.supersede();
    m_genresGeneration.supersede();
    m_sectionTypeModel = SectionTypeModel();
    m_langaugeModel = LangaugeModel();
    m_genresModel = GenresModel();
    m_channelModel = ChannelModel();
    // Lowered here, as the load that raised it is now outdated. With no notification, observers
    // read the cleared values at the next one.
    m_loading = false;
    m_selectedIndex = -1;
    m_tabChosen = false;
}

QVariantMap HomeProvider::sectionTypeModelValue() const { return rec::toVariant(m_sectionTypeModel); }
QVariantMap HomeProvider::langaugeModelValue() const { return rec::toVariant(m_langaugeModel); }
QVariantMap HomeProvider::genresModelValue() const { return rec::toVariant(m_genresModel); }
QVariantMap HomeProvider::channelModelValue() const { return rec::toVariant(m_channelModel); }
