#pragma once
#include <QtQml/qqml.h>

#include "players/hostedplayerstate.h"

// A title hosted on Vimeo, in Vimeo's embeddable player. The page cannot read a position from
// it: it never posts continue watching and always closes with false.
class PlayerVimeoState : public HostedPlayerState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString vimeoVideoId READ vimeoVideoId NOTIFY changed)
    // The embedded page is loading (also before the page knows what to load).
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
public:
    explicit PlayerVimeoState(QObject *parent = nullptr);

    // The digits after the service's domain (or its player host) and "/", optionally "video/",
    // at the first place in `address` where they follow; empty when there are none.
    static QString extractVimeoId(const QString &address);
    // The id a request plays: its address reduced to the id when it names the service, a bare
    // numeric id as it stands; empty for anything else.
    static QString idOf(const QString &address);

    QString vimeoVideoId() const { return m_vimeoVideoId; }
    bool isLoading() const;

    void start() override;

protected:
    QCoro::Task<> playerInit() override;
    QCoro::Task<> onBackPressed() override;

private:
    QString m_vimeoVideoId;
    bool m_chosen = false;
};
