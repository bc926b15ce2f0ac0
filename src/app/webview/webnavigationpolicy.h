#pragma once
#include <QUrl>

// Where an address met inside an in-app web view may go: web pages load in the view, mail,
// phone and message addresses go to the system's handler, and everything else (script, file,
// data and unknown schemes) is refused.
class WebNavigationPolicy {
public:
    enum class Decision { Load, Launch, Refuse };

    static Decision decide(const QUrl &url);
};
