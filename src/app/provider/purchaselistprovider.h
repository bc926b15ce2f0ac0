#pragma once
#include <QCoro/QCoroTask>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include "model/rentmodel.h"
#include "provider/pagedholder.h"
#include "provider/recordlistmodel.h"
#include "provider/requestgeneration.h"

// The paged list of titles the viewer has rented (purchases page). It keeps no load-more flag
// and no row count.
class PurchaselistProvider : public PagedHolder {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QVariantMap rentModel READ rentModelValue NOTIFY changed)
    Q_PROPERTY(KeyedListModel *rentList READ rentListModel CONSTANT)
public:
    explicit PurchaselistProvider(QObject *parent);
    static PurchaselistProvider *create(QQmlEngine *, QJSEngine *);

    bool loading() const { return m_loading; }
    const RentModel &rentModel() const { return m_rentModel; }
    const QList<rentmodel::Result> &rentList() const { return m_rentList; }

    QCoro::Task<> getUserRentVideoList(qint64 pageNo);
    // Stores nothing: this list has no load-more flag. Notifies.
    Q_INVOKABLE void setLoadMore(bool value);
    Q_INVOKABLE void setLoading();
    // Empties the held reply, lowers the flag and forgets the paging; the list stays.
    void clearProvider();

private:
    QVariantMap rentModelValue() const;
    KeyedListModel *rentListModel();

    RentModel m_rentModel;
    QList<rentmodel::Result> m_rentList;
    bool m_loading = false;
    RequestGeneration m_generation;
    RecordListModel<rentmodel::Result> *m_listModel = nullptr;
};
