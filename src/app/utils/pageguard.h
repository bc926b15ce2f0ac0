#pragma once
#include <QObject>
#include <QPointer>

#include "utils/navigator.h"

// A page's liveness as seen by code that awaits: true while the route of the page is open.
class PageGuard {
public:
    explicit PageGuard(const QObject *page) : m_page(const_cast<QObject *>(page)) {}
    bool stillShown() const { return m_page && Navigator::instance().isShown(m_page); }
    explicit operator bool() const { return stillShown(); }

private:
    QPointer<QObject> m_page;
};
