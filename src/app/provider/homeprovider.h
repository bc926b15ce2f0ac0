#pragma once
#include <QCoro/QCoroTask>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include "model/channelmodel.h"
#include "model/genresmodel.h"
#include "model/langaugemodel.h"
#include "model/sectiontypemodel.h"
#include "provider/holder.h"
#include "provider/requestgeneration.h"

// The home screen's tabs (the content types), the languages, channels and genres its more sheet
// offers, and which tab is selected (-1: the home tab, which is not a content type).
class HomeProvider : public Holder {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY changed)
    Q_PROPERTY(QVariantMap sectionTypeModel READ sectionTypeModelValue NOTIFY changed)
    Q_PROPERTY(QVariantMap langaugeModel READ langaugeModelValue NOTIFY changed)
    Q_PROPERTY(QVariantMap genresModel READ genresModelValue NOTIFY changed)
    Q_PROPERTY(QVariantMap channelModel READ channelModelValue NOTIFY changed)
public:
    explicit HomeProvider(QObject *parent);
    static HomeProvider *create(QQmlEngine *, QJSEngine *);

    bool loading() const { return m_loading; }
    int selectedIndex() const { return m_selectedIndex; }
    // Whether a tab was chosen since the holder was made or cleared: -1 is both the home tab and
    // the state before any choice, which the browser layout's menu tells apart.
    bool tabChosen() const { return m_tabChosen; }
    const SectionTypeModel &sectionTypeModel() const { return m_sectionTypeModel; }
    const LangaugeModel &langaugeModel() const { return m_langaugeModel; }
    const GenresModel &genresModel() const { return m_genresModel; }
    const ChannelModel &channelModel() const { return m_channelModel; }

    // The held content types stay until the reply arrives.
    QCoro::Task<> getSectionType();
    // No loading flag: each notifies once its reply is stored, and nothing on a failure.
    QCoro::Task<> getLanguage();
    QCoro::Task<> getChannel();
    QCoro::Task<> getGenres();
    Q_INVOKABLE void setLoading();
    // Lowers the loading flag and notifies: the home screen offline, with no load to wait for.
    void lowerLoading();
    Q_INVOKABLE void setSelectedTab(int index);
    // Back to the initial state without notifying; replies still on their way belong to the
    // profile that was active before and are dropped when they arrive.
    void clearProvider();

private:
    QVariantMap sectionTypeModelValue() const;
    QVariantMap langaugeModelValue() const;
    QVariantMap genresModelValue() const;
    QVariantMap channelModelValue() const;

    SectionTypeModel m_sectionTypeModel;
    LangaugeModel m_langaugeModel;
    GenresModel m_genresModel;
    ChannelModel m_channelModel;
    bool m_loading = false;
    int m_selectedIndex = -1;
    bool m_tabChosen = false;
    RequestGeneration m_typeGeneration;
    RequestGeneration m_languageGeneration;
    RequestGeneration m_channelGeneration;
    RequestGeneration m_genresGeneration;
};
