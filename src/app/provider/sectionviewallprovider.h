#pragma once
#include <QCoro/QCoroTask>
#include <QVariantMap>
#include <QtQml/qqml.h>
#include <optional>

#include "model/sectiondetailmodel.h"
#include "provider/pagedholder.h"
#include "provider/recordlistmodel.h"
#include "provider/requestgeneration.h"

// The items of one home section, page by page, for the section's full list. A reload of page 1
// merges into the rows already held: the screen clears the holder when it closes, so the next
// section starts empty.
class SectionViewAllProvider : public PagedHolder {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QVariantMap sectionDetailModel READ sectionDetailModelValue NOTIFY changed)
    Q_PROPERTY(KeyedListModel *sectionDetailsList READ sectionDetailsListModel CONSTANT)
public:
    explicit SectionViewAllProvider(QObject *parent);
    static SectionViewAllProvider *create(QQmlEngine *, QJSEngine *);

    bool loading() const { return m_loading; }
    const SectionDetailModel &sectionDetailModel() const { return m_sectionDetailModel; }
    const QList<sectiondetailmodel::Result> &sectionDetailsList() const { return m_sectionDetailsList; }

    // Pages of another section than the one asked for last are dropped when they arrive.
    QCoro::Task<> getSectionDetails(qint64 sectionId, qint64 pageNo);
    Q_INVOKABLE void setLoading();
    // Empties the held reply and the list and lowers both flags; the paging fields stay. Pages
    // still on their way are dropped when they arrive.
    void clearProvider();

private:
    QVariantMap sectionDetailModelValue() const;
    KeyedListModel *sectionDetailsListModel();

    SectionDetailModel m_sectionDetailModel;
    QList<sectiondetailmodel::Result> m_sectionDetailsList;
    bool m_loading = false;
    std::optional<qint64> m_sectionId;  // the section the current generation serves
    RequestGeneration m_generation;
    RecordListModel<sectiondetailmodel::Result> *m_listModel = nullptr;
};
