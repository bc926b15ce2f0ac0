#pragma once
#include <QCoro/QCoroTask>
#include <QVariantMap>
#include <QtQml/qqml.h>
#include <optional>

#include "core/record.h"
#include "model/sectionbannermodel.h"
#include "model/sectionlistmodel.h"
#include "model/successmodel.h"
#include "provider/pagedholder.h"
#include "provider/recordlistmodel.h"
#include "provider/requestgeneration.h"

// For the home tab shown: the banner carousel's items and the sections gathered page by page,
// with the carousel's position and the last tab position the home screen reported. The banner
// and the first section page of a tab load side by side, each with its own flag; a tab chosen
// while the previous tab's replies are on their way supersedes them, so they are dropped.
class SectionDataProvider : public PagedHolder {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool loadingBanner READ loadingBanner NOTIFY changed)
    Q_PROPERTY(bool loadingSection READ loadingSection NOTIFY changed)
    // The last banner or first section page asked for got no usable reply (what was shown before
    // is held again); lowered when the next one is asked for or the lists are emptied.
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY changed)
    Q_PROPERTY(int currentBannerIndex READ currentBannerIndex NOTIFY changed)
    // Undefined in QML while absent.
    Q_PROPERTY(QVariant lastTabPosition READ lastTabPositionValue NOTIFY changed)
    Q_PROPERTY(QVariantMap sectionBannerModel READ sectionBannerModelValue NOTIFY changed)
    Q_PROPERTY(QVariantMap sectionListModel READ sectionListModelValue NOTIFY changed)
    Q_PROPERTY(QVariantMap successModel READ successModelValue NOTIFY changed)
    // The banner items as rows, so the carousel keeps its place when one item's bookmark flips.
    Q_PROPERTY(KeyedListModel *sectionBannerList READ sectionBannerListModel CONSTANT)
    Q_PROPERTY(KeyedListModel *sectionList READ sectionListListModel CONSTANT)
public:
    explicit SectionDataProvider(QObject *parent);
    static SectionDataProvider *create(QQmlEngine *, QJSEngine *);

    bool loadingBanner() const { return m_loadingBanner; }
    bool loadingSection() const { return m_loadingSection; }
    bool loadFailed() const { return m_bannerFailed || m_sectionsFailed; }
    int currentBannerIndex() const { return m_currentBannerIndex; }
    std::optional<qint64> lastTabPosition() const { return m_lastTabPosition; }
    const SectionBannerModel &sectionBannerModel() const { return m_sectionBannerModel; }
    const SectionListModel &sectionListModel() const { return m_sectionListModel; }
    const SuccessModel &successModel() const { return m_successModel; }
    const QList<sectionlistmodel::Result> &sectionList() const { return m_sectionList; }

    // `typeId` goes to the backend with the JSON kind it is given ("0" or a type's id as text
    // for a tab's first load, an integer for later pages); `isHomePage` is "1" for the home tab,
    // "2" for a content-type tab.
    QCoro::Task<> getSectionBanner(rec::Json typeId, QString isHomePage);
    QCoro::Task<> getSectionList(rec::Json typeId, QString isHomePage, qint64 pageNo);
    Q_INVOKABLE void setLoading();
    // Empties the banner items and the sections for the tab about to load; the last page's
    // reply, the flags and the paging fields stay.
    Q_INVOKABLE void clearOldData();
    Q_INVOKABLE void setTabPosition(int position);
    Q_INVOKABLE void setCurrentBanner(int index);
    // Flips the bookmark of the banner item at `index` at once; the backend's answer confirms it
    // with the watchlist message, or puts it back with a "fail" snack bar. An index outside the
    // banner items changes nothing. `context` is the calling page.
    Q_INVOKABLE void setBookMark(QObject *context, int index);
    // The bookmark request alone; its reply is held without notifying.
    QCoro::Task<> addRemoveBookmark(qint64 subVideoType, qint64 videoType, rec::Json videoId);
    // Lowers the flags, empties the replies and the paging fields, without notifying; the
    // sections stay until the next first page or clearOldData.
    void clearProvider();

    static QString sectionKey(const sectionlistmodel::Result &section);
    static QString bannerKey(const sectionbannermodel::Result &item);

private:
    QCoro::Task<SuccessModel> bookmarkReply(qint64 subVideoType, qint64 videoType, rec::Json videoId);

    QVariant lastTabPositionValue() const;
    QVariantMap sectionBannerModelValue() const;
    QVariantMap sectionListModelValue() const;
    QVariantMap successModelValue() const;
    KeyedListModel *sectionBannerListModel();
    KeyedListModel *sectionListListModel();

    SectionBannerModel m_sectionBannerModel;
    SectionListModel m_sectionListModel;
    QList<sectionlistmodel::Result> m_sectionList;
    SuccessModel m_successModel;
    bool m_loadingBanner = false;
    bool m_loadingSection = false;
    bool m_bannerFailed = false;
    bool m_sectionsFailed = false;
    int m_currentBannerIndex = 0;
    std::optional<qint64> m_lastTabPosition;
    RequestGeneration m_bannerGeneration;
    RequestGeneration m_sectionGeneration;
    RecordListModel<sectionbannermodel::Result> *m_bannerRows = nullptr;
    RecordListModel<sectionlistmodel::Result> *m_sectionRows = nullptr;
};
