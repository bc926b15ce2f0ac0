#pragma once
#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqml.h>
#include <optional>

#include "core/record.h"
#include "model/castdetailmodel.h"
#include "model/contentbyidmodel.h"
#include "provider/pagedholder.h"
#include "provider/recordlistmodel.h"
#include "provider/requestgeneration.h"

// The titles of one channel, language, genre or cast member, in one list whichever kind it is,
// and the cast member's own record for the cast page. The id a list was asked for is held as
// text (a channel's and a cast member's both in channelId).
class VideoByIDProvider : public PagedHolder {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // Undefined in QML while absent.
    Q_PROPERTY(QVariant categoryId READ categoryIdValue NOTIFY changed)
    Q_PROPERTY(QVariant languageId READ languageIdValue NOTIFY changed)
    Q_PROPERTY(QVariant channelId READ channelIdValue NOTIFY changed)
    Q_PROPERTY(QVariantMap castDetailModel READ castDetailModelValue NOTIFY changed)
    Q_PROPERTY(QVariantMap contentByIdModel READ contentByIdModelValue NOTIFY changed)
    Q_PROPERTY(KeyedListModel *contentList READ contentListModel CONSTANT)
public:
    explicit VideoByIDProvider(QObject *parent);
    static VideoByIDProvider *create(QQmlEngine *, QJSEngine *);

    bool loading() const { return m_loading; }
    const std::optional<QString> &categoryId() const { return m_categoryId; }
    const std::optional<QString> &languageId() const { return m_languageId; }
    const std::optional<QString> &channelId() const { return m_channelId; }
    const CastDetailModel &castDetailModel() const { return m_castDetailModel; }
    const ContentByIdModel &contentByIdModel() const { return m_contentByIdModel; }
    const QList<contentbyidmodel::Result> &contentList() const { return m_contentList; }

    // The id goes to the backend with the JSON kind it is given (the list pages pass an integer,
    // the web-layout pages the held text back). Page 1 drops the pages still on their way, and
    // so does a page of another kind of list or another id.
    QCoro::Task<> getVideoByChannel(rec::Json channelId, qint64 pageNo);
    QCoro::Task<> getVideoByLanguage(rec::Json languageId, qint64 pageNo);
    QCoro::Task<> getVideoByCategory(rec::Json categoryId, qint64 pageNo);
    QCoro::Task<> getVideoByCast(qint64 castId, qint64 pageNo);
    // A newer call drops the reply of an older one still on its way.
    QCoro::Task<> getCastDetails(qint64 castId);
    Q_INVOKABLE void setLoading();
    // Empties both replies, lowers both flags and forgets the paging; the list and the held ids
    // stay (the next page 1 replaces the list).
    void clearProvider();

    // The text an id is held as: a text as it stands, a number as its decimal digits.
    static QString idText(const rec::Json &id);

private:
    enum class Kind { Channel, Language, Category, Cast };
    QCoro::Task<> loadList(Kind kind, rec::Json id, qint64 pageNo);

    QVariant categoryIdValue() const;
    QVariant languageIdValue() const;
    QVariant channelIdValue() const;
    QVariantMap castDetailModelValue() const;
    QVariantMap contentByIdModelValue() const;
    KeyedListModel *contentListModel();

    CastDetailModel m_castDetailModel;
    ContentByIdModel m_contentByIdModel;
    QList<contentbyidmodel::Result> m_contentList;
    bool m_loading = false;
    std::optional<QString> m_categoryId;
    std::optional<QString> m_languageId;
    std::optional<QString> m_channelId;
    QString m_listQuery;  // the kind and id the current list generation serves
    RequestGeneration m_listGeneration;
    RequestGeneration m_castGeneration;
    RecordListModel<contentbyidmodel::Result> *m_listModel = nullptr;
};
