#pragma once
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqml.h>

#include "web_js/jshelper.h"

class GeneralProvider;
class HomeProvider;
class SectionDataProvider;

// The footer of the browser-layout pages: the information pages as help links, the social
// links, the content types as categories and the store badges. It loads the pages and the links
// itself; the content types come from the home holder.
class WebFooterState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The page words handed down by the page shell (trace lines only).
    Q_PROPERTY(QString newPage MEMBER m_newPage NOTIFY changed)
    Q_PROPERTY(QString oldPage MEMBER m_oldPage NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(bool showSocial READ showSocial NOTIFY changed)
    Q_PROPERTY(QVariantList socialLinks READ socialLinks NOTIFY changed)
    Q_PROPERTY(bool showHelp READ showHelp NOTIFY changed)
    Q_PROPERTY(QVariantList helpPages READ helpPages NOTIFY changed)
    Q_PROPERTY(bool showTypes READ showTypes NOTIFY changed)
    Q_PROPERTY(QVariantList types READ types NOTIFY changed)
public:
    explicit WebFooterState(QObject *parent = nullptr);

    // Starts the loads of the information pages, then of the social links.
    Q_INVOKABLE void start();

    QString description() const;
    bool showSocial() const;
    QVariantList socialLinks() const;  // {image, url}
    bool showHelp() const;
    QVariantList helpPages() const;    // {title, url}
    bool showTypes() const;
    QVariantList types() const;        // {id, name}

    // A tap on the category at `index`: selects its tab and starts its loads, then emits
    // typeSelected while they run.
    Q_INVOKABLE void selectType(int index);
    // Help pages open in the same tab; social links and store badges in a new one.
    Q_INVOKABLE void openLink(const QString &url, bool openInNew);
    Q_INVOKABLE void openAndroidStore() { openLink(storeUrl(true), true); }
    Q_INVOKABLE void openIosStore() { openLink(storeUrl(false), true); }

    QCoro::Task<> _getData();
    QCoro::Task<> getTabData(int index);
    QCoro::Task<> _redirectToUrl(QString url, bool openInNew);

signals:
    void changed();
    void typeSelected();

private:
    static QString storeUrl(bool android);
    void setSelectedTab(int position);

    QString m_newPage;
    QString m_oldPage;
    JSHelper m_jsHelper;
    QPointer<GeneralProvider> m_general;
    QPointer<HomeProvider> m_home;
    QPointer<SectionDataProvider> m_sectionData;
};
