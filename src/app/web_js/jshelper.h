#pragma once
#include <QCoro/QCoroTask>
#include <QString>

// The footer's bridge for opening a link. On the desktop there is no browser page around the
// application, so a web address (http or https) goes to the system browser through the URL
// launcher; anything else is refused. The answer is the empty text, as a page script that
// returns nothing would give.
class JSHelper {
public:
    QCoro::Task<QString> callOpenTab(QString url, bool openInNew);
    // Whether the footer hands `url` on at all.
    static bool isWebAddress(const QString &url);
};
