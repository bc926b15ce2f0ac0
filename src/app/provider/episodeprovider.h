#pragma once
#include <QCoro/QCoroTask>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include "model/episodebyseasonmodel.h"
#include "provider/pagedholder.h"
#include "provider/recordlistmodel.h"
#include "provider/requestgeneration.h"

// The episodes of one season of a show, gathered over pages, one per episode id.
class EpisodeProvider : public PagedHolder {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QVariantMap episodeBySeasonModel READ episodeBySeasonModelValue NOTIFY changed)
    Q_PROPERTY(KeyedListModel *episodeList READ episodeListModel CONSTANT)
public:
    explicit EpisodeProvider(QObject *parent);
    static EpisodeProvider *create(QQmlEngine *, QJSEngine *);

    bool loading() const { return m_loading; }
    const EpisodeBySeasonModel &episodeBySeasonModel() const { return m_episodeBySeasonModel; }
    const QList<episodebyseasonmodel::Result> &episodeList() const { return m_episodeList; }

    // Page 1 starts the list afresh (and supersedes pages still on their way).
    QCoro::Task<> getEpisodeBySeason(qint64 seasonId, qint64 showId, qint64 pageNo);
    // Keeps the current page and the more-page flag only; notifies.
    void setPagination(std::optional<qint64> totalRows, std::optional<qint64> totalPage,
                       std::optional<qint64> currentPage, std::optional<bool> morePage);
    Q_INVOKABLE void setLoading();
    Q_INVOKABLE void clearOldData();
    // Empties the held reply, lowers loadMore and forgets the paging; the list and the loading
    // flag stay.
    void clearProvider();

private:
    QVariantMap episodeBySeasonModelValue() const;
    KeyedListModel *episodeListModel();

    EpisodeBySeasonModel m_episodeBySeasonModel;
    QList<episodebyseasonmodel::Result> m_episodeList;
    bool m_loading = false;
    RequestGeneration m_generation;
    RecordListModel<episodebyseasonmodel::Result> *m_listModel = nullptr;
};
