#pragma once
#include <QColor>
#include <QCoro/QCoroTask>
#include <QtQml/qqml.h>

#include "pages/clips/feeditemstate.h"
#include "platform/playerplatform.h"

class RouteInfo;
namespace clipsmodel {
struct Result;
}

// One clip of the short-clips feed: besides play, pause and mute, the like (also by double
// click, with a heart burst), the comment sheet, the clip's short series, sharing and the
// bookmark. It pauses when the application goes to the background or a page covers the feed,
// and plays again when that page closes.
class ShortsPlayerState : public FeedItemState {
    Q_OBJECT
    QML_ELEMENT
    // The colour of the next heart burst.
    Q_PROPERTY(QColor heartColor READ heartColor NOTIFY heartBurst)
    // What the viewer typed into the comment sheet and has not sent yet.
    Q_PROPERTY(QString commentDraft READ commentDraft WRITE setCommentDraft NOTIFY commentDraftChanged)
public:
    static const QList<QColor> &heartColors();

    explicit ShortsPlayerState(QObject *parent = nullptr);

    QColor heartColor() const { return m_heartColor; }
    QString commentDraft() const { return m_commentDraft; }
    void setCommentDraft(const QString &text);

    void start() override;
    Q_INVOKABLE void doubleTap();
    Q_INVOKABLE void likePressed();
    Q_INVOKABLE void commentPressed();
    Q_INVOKABLE void episodesPressed();
    Q_INVOKABLE void sharePressed();
    Q_INVOKABLE void bookmarkPressed();

signals:
    // A like by double click or by the like button: the heart bursts in heartColor.
    void heartBurst();
    void commentDraftChanged();

private:
    const clipsmodel::Result *clip() const;
    void like();
    // True when someone is signed in; otherwise opens sign-in, which comes back to this clip.
    bool signedInOrSignIn();
    QCoro::Task<> openComments();
    QCoro::Task<> openEpisodes();
    void onLifecycle(platform::LifecycleState state);
    void onPush(const RouteInfo &route, const RouteInfo &previous);
    void onPop(const RouteInfo &route, const RouteInfo &previous);
    bool coversFeed(const RouteInfo &previous) const;

    QColor m_heartColor = QColor(0xFFFAA134);
    QString m_commentDraft;
};
