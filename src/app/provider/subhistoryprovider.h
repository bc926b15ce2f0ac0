#pragma once
#include <QCoro/QCoroTask>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include "model/historymodel.h"
#include "provider/pagedholder.h"
#include "provider/recordlistmodel.h"
#include "provider/requestgeneration.h"

// The paged history of the viewer's plan transactions (transactions page). It keeps no
// load-more flag and no row count.
class SubHistoryProvider : public PagedHolder {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QVariantMap historyModel READ historyModelValue NOTIFY changed)
    Q_PROPERTY(KeyedListModel *historyDataList READ historyDataListModel CONSTANT)
public:
    explicit SubHistoryProvider(QObject *parent);
    static SubHistoryProvider *create(QQmlEngine *, QJSEngine *);

    bool loading() const { return m_loading; }
    const HistoryModel &historyModel() const { return m_historyModel; }
    const QList<historymodel::Result> &historyDataList() const { return m_historyDataList; }

    QCoro::Task<> getSubscriptionList(qint64 pageNo);
    // Stores nothing: this list has no load-more flag. Notifies.
    Q_INVOKABLE void setLoadMore(bool value);
    Q_INVOKABLE void setLoading();
    // Empties the held reply and the list; the loading flag and the paging fields stay.
    void clearProvider();

private:
    QVariantMap historyModelValue() const;
    KeyedListModel *historyDataListModel();

    HistoryModel m_historyModel;
    QList<historymodel::Result> m_historyDataList;
    bool m_loading = false;
    RequestGeneration m_generation;
    RecordListModel<historymodel::Result> *m_listModel = nullptr;
};
