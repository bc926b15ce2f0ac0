#pragma once
#include <QCoro/QCoroTask>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include "model/rentmodel.h"
#include "model/typemodel.h"
#include "provider/pagedholder.h"
#include "provider/recordlistmodel.h"
#include "provider/requestgeneration.h"

// The rent store: its two tabs, built here, and the paged titles for rent of the selected tab.
class RentStoreProvider : public PagedHolder {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY changed)
    Q_PROPERTY(QVariant lastTabPosition READ lastTabPositionValue NOTIFY changed)
    Q_PROPERTY(QVariantList sectionTypeList READ sectionTypeListValue NOTIFY changed)
    Q_PROPERTY(QVariantMap rentModel READ rentModelValue NOTIFY changed)
    Q_PROPERTY(KeyedListModel *rentDataList READ rentDataListModel CONSTANT)
public:
    explicit RentStoreProvider(QObject *parent);
    static RentStoreProvider *create(QQmlEngine *, QJSEngine *);

    bool loading() const { return m_loading; }
    int selectedIndex() const { return m_selectedIndex; }
    std::optional<qint64> lastTabPosition() const { return m_lastTabPosition; }
    const QList<typemodel::Result> &sectionTypeList() const { return m_sectionTypeList; }
    const RentModel &rentModel() const { return m_rentModel; }
    const QList<rentmodel::Result> &rentDataList() const { return m_rentDataList; }
    // The titles held were read for the viewer now signed in (true while none were read).
    bool heldForViewer() const;

    // The tabs Video and Show, one per id however often it is called. No backend call.
    Q_INVOKABLE void getSectionType();
    // `type` goes to the backend as it is given: the text "1" on the store's first load, the
    // selected tab's integer type afterwards.
    QCoro::Task<> getRentContentList(rec::Json type, qint64 pageNo);
    Q_INVOKABLE void setSelectedTab(int index);
    Q_INVOKABLE void setTabPosition(int position);
    // Empties the titles; a page still on its way for the old tab is dropped when it arrives.
    Q_INVOKABLE void clearOldData();
    Q_INVOKABLE void setRentLoading();
    // Stores nothing (the page's app bar stays shown either way); notifies.
    Q_INVOKABLE void setAppbarVisibility(bool visible);
    void clearProvider();

private:
    QVariant lastTabPositionValue() const;
    QVariantList sectionTypeListValue() const;
    QVariantMap rentModelValue() const;
    KeyedListModel *rentDataListModel();

    RentModel m_rentModel;
    QList<typemodel::Result> m_sectionTypeList;
    QList<rentmodel::Result> m_rentDataList;
    bool m_loading = false;
    int m_selectedIndex = 0;
    std::optional<qint64> m_lastTabPosition;
    std::optional<QString> m_viewer;  // whom the titles were read for
    RequestGeneration m_generation;
    RecordListModel<rentmodel::Result> *m_listModel = nullptr;
};
