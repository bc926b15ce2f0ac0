/*
 * Declares the QML singleton that holds one avatar model and a loading flag, both announced to
 * bindings through the same changed signal.
 */
#pragma once
#include <QCoro/QCoroTask>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include "model/avatarmodel.h"
#include "provider/holder.h"

// The built-in avatars offered by the avatar picker.
class AvatarProvider : public Holder {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QVariantMap avatarModel READ avatarModelValue NOTIFY changed)
public:
    // No default argument: with one, QML could construct an instance of its own instead of calling
    // create().
    explicit AvatarProvider(QObject *parent);
    static AvatarProvider *create(QQmlEngine *, QJSEngine *);

    bool loading() const { return m_loading; }
    const AvatarModel &avatarModel() const { return m_avatarModel; }

    QCoro::Task<> getAvatar();
    Q_INVOKABLE void setLoading();
    // Forgets the avatars; the flag stays.
    void clearProvider();

private:
    QVariantMap avatarModelValue() const;

    AvatarModel m_avatarModel;
    bool m_loading = false;
};
