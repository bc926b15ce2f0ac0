#pragma once
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqml.h>
#include <functional>
#include <optional>

#include "utils/pagingtrigger.h"
#include "utils/sharedpre.h"

class GeneralProvider;
class HomeProvider;
class ProfileProvider;
class SectionDataProvider;

// The frame of the browser-layout pages: the content-type menu, the app bar's buttons and the
// loading of the framed list's next page at the end of the scroll, chosen by the page word.
class WebCommanState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString pageType READ pageType WRITE setPageType NOTIFY changed)
    Q_PROPERTY(QString prevPage MEMBER m_prevPage NOTIFY changed)
    // The framed page's request data: search text, section id, or a map of related-content ids.
    Q_PROPERTY(QVariant reqData READ reqData WRITE setReqData NOTIFY changed)
    // The framed page's list state when it pages the same list itself (see PagedList).
    Q_PROPERTY(QObject *pager READ pager WRITE setPager NOTIFY changed)
    // {id, name}: "Home" (-1), the content types, "Store" (-2) when the rent store is offered.
    Q_PROPERTY(QVariantList menu READ menu NOTIFY changed)
    // Position in `menu` of the selected entry; -1 when none is.
    Q_PROPERTY(int selectedMenuPosition READ selectedMenuPosition NOTIFY changed)
    // The back button: on pages other than "home" that have somewhere to go back to.
    Q_PROPERTY(bool showBack READ showBack NOTIFY changed)
    Q_PROPERTY(bool showLogo READ showLogo NOTIFY changed)
    Q_PROPERTY(bool showSearch READ showSearch NOTIFY changed)
    Q_PROPERTY(bool showFooter READ showFooter NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(bool kidsProfile READ kidsProfile NOTIFY changed)
    Q_PROPERTY(QString profileImage READ profileImage NOTIFY changed)
public:
    static constexpr int kHomeId = -1;
    static constexpr int kStoreId = -2;

    explicit WebCommanState(QObject *parent = nullptr);

    QString pageType() const { return m_pageType; }
    void setPageType(const QString &word);

    QVariant reqData() const { return m_reqData; }
    // A map written in QML arrives as a script value: kept as the map it holds.
    void setReqData(const QVariant &data);
    QObject *pager() const { return m_pager; }
    void setPager(QObject *pager);

    QVariantList menu() const;
    int selectedMenuPosition() const;
    bool showBack() const;
    bool showLogo() const { return m_pageType == QLatin1String("home"); }
    bool showSearch() const { return m_pageType != QLatin1String("search"); }
    bool showFooter() const { return m_pageType != QLatin1String("episodes"); }
    bool signedIn() const;
    bool kidsProfile() const;
    QString profileImage() const;

    // After the page's first frame, and again when a page above it closes.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void chooseMenu(int position);
    Q_INVOKABLE void logoTapped();
    Q_INVOKABLE void backTapped();
    Q_INVOKABLE void searchTapped();
    Q_INVOKABLE void userTapped();
    // The scroll view reached its end: load the framed list's next page when it has one and no
    // page of it is on its way.
    Q_INVOKABLE void endReached();

    QCoro::Task<> _getData();
    void getTabData(int index);
    // The rent-menu flag: the server setting "rent_status", none until the settings are loaded.
    std::optional<QString> rentMenuFlag() const { return m_rentMenu; }

signals:
    void changed();
    // A next page finished loading (the view re-reads its extent).
    void pageLoaded();

private:
    static QCoro::Task<> loadNextPage(QPointer<WebCommanState> guard, std::function<QCoro::Task<>(qint64)> load,
                                      qint64 page);
    QCoro::Task<> openLoginThenRefresh();
    void goHomeUnlessHome();

    QString m_pageType;
    QString m_prevPage;
    QVariant m_reqData;
    QPointer<QObject> m_pager;
    PagingTrigger m_paging;
    std::optional<QString> m_rentMenu;
    SharedPre m_sharedPre;
    QPointer<GeneralProvider> m_general;
    QPointer<HomeProvider> m_home;
    QPointer<SectionDataProvider> m_sectionData;
    QPointer<ProfileProvider> m_profile;
};
