#pragma once
#include <QCoro/QCoroTask>
#include <QString>
#include <QtQml/qqml.h>

#include "pages/clips/shortfeedstate.h"
#include "provider/keyedlistmodel.h"

class ClipsProvider;

// The short-clips feed: the clips of the clips holder in a vertical pager, the clip in view
// playing, further pages loaded as the viewer nears the end. As the clips tab it has no app bar;
// pushed over another page it shows the clip it was opened for first.
class ClipsState : public ShortFeedState {
    Q_OBJECT
    QML_ELEMENT
    // The clip to show first; 0: the plain feed.
    Q_PROPERTY(qint64 clipId READ clipId WRITE setClipId NOTIFY changed)
    // "bottom": the clips tab; anything else: pushed over another page.
    Q_PROPERTY(QString fromPage READ fromPage WRITE setFromPage NOTIFY changed)
    Q_PROPERTY(bool tabMode READ tabMode NOTIFY changed)
    // The loading placeholder covers the pager until the first page of clips is in.
    Q_PROPERTY(bool showPlaceholder READ showPlaceholder NOTIFY changed)
    // The name of the clip in view.
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(KeyedListModel *clips READ clips CONSTANT)
public:
    explicit ClipsState(QObject *parent = nullptr);
    ~ClipsState() override;

    qint64 clipId() const { return m_clipId; }
    void setClipId(qint64 id);
    QString fromPage() const { return m_fromPage; }
    void setFromPage(const QString &from);
    bool tabMode() const { return m_fromPage == QLatin1String("bottom"); }
    bool showPlaceholder() const;
    QString title() const;
    KeyedListModel *clips() const;
    bool firstLoadDone() const { return m_firstLoadDone; }

    int count() const override;

    // After the first frame: the first page of clips.
    Q_INVOKABLE void start();
    Q_INVOKABLE void pageChanged(int index) override;

signals:
    void changed();

protected:
    QUrl source(int index) const override;

private:
    QCoro::Task<> getData();
    QCoro::Task<> fetchNewData(qint64 pageNo);

    ClipsProvider *clipsProvider = nullptr;
    qint64 m_clipId = 0;
    QString m_fromPage;
    bool m_started = false;
    bool m_firstLoadRunning = false;
    bool m_firstLoadDone = false;
};
