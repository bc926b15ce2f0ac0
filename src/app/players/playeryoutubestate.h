#pragma once
#include <QtQml/qqml.h>
#include <chrono>

#include "players/hostedplayerstate.h"

// A title hosted on YouTube, in the embeddable YouTube player. The stop position goes to
// continue watching in whole seconds; the page closes with true when it did.
class PlayerYoutubeState : public HostedPlayerState {
    Q_OBJECT
    QML_ELEMENT
    // The player exists (the page shows it instead of its progress ring).
    Q_PROPERTY(bool playerCreated READ playerCreated NOTIFY changed)
public:
    static constexpr std::chrono::milliseconds kPlayAfter{1000};

    explicit PlayerYoutubeState(QObject *parent = nullptr);

    // The video id in a YouTube address (watch, short link, embed, shorts or live) or a bare id;
    // empty when there is none.
    static QString convertUrlToId(const QString &address);
    // The embeddable player of `videoId` with the page's fixed player variables.
    static QUrl embedUrl(const QUrl &root, const QString &videoId, const QUrl &siteOrigin);

    bool playerCreated() const { return m_playerCreated; }
    qint64 playerCPosition() const { return m_playerCPosition; }

    void start() override;

protected:
    QCoro::Task<> playerInit() override;
    QCoro::Task<> onBackPressed() override;

private:
    QCoro::Task<> playSoon();

    bool m_playerCreated = false;
    qint64 m_playerCPosition = 0;
};
