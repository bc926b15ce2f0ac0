#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqml.h>

class GeneralProvider;

// The onboarding pages the backend serves. The viewer pages through them and leaves for the main
// frame with "getstarted" on the last page or "skip" on any other; either way the intro counts
// as seen from then on.
class IntroState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *page MEMBER m_page)
    // Each page as {"title", "image"} (empty texts when absent).
    Q_PROPERTY(QVariantList pages READ pages NOTIFY changed)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY changed)
    Q_PROPERTY(int position READ position NOTIFY changed)
    Q_PROPERTY(bool onLastPage READ onLastPage NOTIFY changed)
public:
    explicit IntroState(QObject *parent = nullptr);

    QVariantList pages() const { return m_pages; }
    int pageCount() const { return int(m_pages.size()); }
    int position() const { return m_position; }
    bool onLastPage() const { return m_position + 1 == pageCount(); }

    // Shows the pages held now and loads them afresh.
    Q_INVOKABLE void start();
    // The pager moved to `index`.
    Q_INVOKABLE void setPosition(int index);
    // The main button: on the last page it leaves for the main frame; the view moves the pager on.
    Q_INVOKABLE void mainButtonTapped();
    Q_INVOKABLE void skip();

    QCoro::Task<> _fetchIntro();

signals:
    void changed();

private:
    void rebuild();
    void leave();

    QPointer<QObject> m_page;
    QPointer<GeneralProvider> generalProvider;
    QVariantList m_pages;
    int m_position = 0;
};
