#pragma once
#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include "model/continuewatchingmodel.h"
#include "model/relatedcontentmodel.h"
#include "provider/pagedholder.h"
#include "provider/recordlistmodel.h"
#include "provider/requestgeneration.h"

// The two lists of the full-list page: the titles related to a title, and the viewer's continue
// watching. One loading flag and one set of paging fields serve both: whichever list loaded
// last has set them. Neither list is emptied for page 1; the page empties the one it shows
// before it asks for page 1.
class ViewAllProvider : public PagedHolder {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QVariantMap relatedContentModel READ relatedContentModelValue NOTIFY changed)
    Q_PROPERTY(QVariantMap continueWatchingModel READ continueWatchingModelValue NOTIFY changed)
    Q_PROPERTY(KeyedListModel *relatedList READ relatedListModel CONSTANT)
    Q_PROPERTY(KeyedListModel *continueWatchingList READ continueWatchingListModel CONSTANT)
public:
    explicit ViewAllProvider(QObject *parent);
    static ViewAllProvider *create(QQmlEngine *, QJSEngine *);

    bool loading() const { return m_loading; }
    const RelatedContentModel &relatedContentModel() const { return m_relatedContentModel; }
    const ContinueWatchingModel &continueWatchingModel() const { return m_continueWatchingModel; }
    const QList<relatedcontentmodel::Result> &relatedList() const { return m_relatedList; }
    const QList<continuewatchingmodel::Result> &continueWatchingList() const { return m_continueWatchingList; }

    // Page 1 of a list drops that list's pages still on their way; so does a page of the titles
    // related to another title.
    QCoro::Task<> getContinueWatching(qint64 pageNo);
    QCoro::Task<> getRelatedContent(qint64 typeId, qint64 videoType, qint64 videoId, qint64 subVideoType,
                                    qint64 pageNo);
    // What the page does before it asks for page 1 of the list it shows. Does not notify.
    Q_INVOKABLE void emptyRelatedList();
    Q_INVOKABLE void emptyContinueWatchingList();
    Q_INVOKABLE void setLoading();
    // Empties both replies and both lists and lowers both flags; the paging fields stay.
    void clearProvider();

private:
    QVariantMap relatedContentModelValue() const;
    QVariantMap continueWatchingModelValue() const;
    KeyedListModel *relatedListModel();
    KeyedListModel *continueWatchingListModel();

    RelatedContentModel m_relatedContentModel;
    ContinueWatchingModel m_continueWatchingModel;
    QList<relatedcontentmodel::Result> m_relatedList;
    QList<continuewatchingmodel::Result> m_continueWatchingList;
    bool m_loading = false;
    QString m_relatedTitle;  // the title whose related titles the current generation serves
    RequestGeneration m_relatedGeneration;
    RequestGeneration m_continueGeneration;
    RecordListModel<relatedcontentmodel::Result> *m_relatedModel = nullptr;
    RecordListModel<continuewatchingmodel::Result> *m_continueModel = nullptr;
};
