#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqml.h>

#include "utils/refreshrunner.h"

// The avatar picker: the service's avatars in a grid; a tap closes the page with the avatar's
// id and picture address as two texts.
class ProfileAvatarState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // The last load failed: a failure is shown (with a pull to try again), not an empty grid.
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    // {id, image} of each avatar, in the reply's order; empty unless the reply has status 200.
    Q_PROPERTY(QVariantList avatars READ avatars NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
public:
    explicit ProfileAvatarState(QObject *parent = nullptr);
    // Closing the page forgets the avatars, so each opening loads afresh.
    ~ProfileAvatarState() override;

    bool loading() const;
    bool failed() const { return m_failed; }
    QVariantList avatars() const;
    bool refreshing() const { return m_refresh.refreshing(); }

    Q_INVOKABLE void start();
    Q_INVOKABLE void choose(int index);
    // Pull to refresh (a drag past the top, or F5).
    Q_INVOKABLE void refresh();
    // The back request: the page closes with the picked address, which is never set by then.
    Q_INVOKABLE void onBackPressed();

    QCoro::Task<> getData();

signals:
    void changed();

private:
    RefreshRunner m_refresh;
    bool m_failed = false;
    QString m_pickedId;
    QString m_pickedUrl;
};
