#pragma once
#include <QString>
#include <QtQml/qqml.h>

#include "pages/browse/contentbyidstate.h"

// The browser layout of the titles of one genre, language, channel or cast member: the desktop
// list's loads and cast header; a tile opens the title's details above the list.
class WebVideosByIDState : public ContentByIDState, public PagedList {
    Q_OBJECT
    QML_ELEMENT
    // The page word the details page is opened with.
    Q_PROPERTY(QString pageType MEMBER m_pageType NOTIFY changed)
    // The name of the genre, language, channel or cast member as the app holds it (empty until it
    // does): the heading of an address opened without its opener's title.
    Q_PROPERTY(QString heldTitle READ heldTitle NOTIFY changed)
public:
    explicit WebVideosByIDState(QObject *parent = nullptr);

    QString heldTitle() const;
    // Asks for the list that names the item when the app does not hold it (the cast member's
    // details come with the page's own load).
    Q_INVOKABLE void askForTitle();

    PagingTrigger &pagingTrigger() override { return paging(); }
    bool firstPageIn() const override { return listView() != QLatin1String("shimmer"); }

    Q_INVOKABLE void openItem(int row);

private:
    QString m_pageType;
};
