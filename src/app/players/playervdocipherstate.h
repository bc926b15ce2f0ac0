#pragma once
#include <QtQml/qqml.h>
#include <chrono>

#include "players/hostedplayerstate.h"

namespace core {
class ClockTimer;
}

// A title protected by the DRM video service. The service's player gets the playback grant the
// detail page fetched; around it the page keeps the own player's rules: a device slot for
// premium titles (a refused one sends the viewer to the plans), the view count, and the
// position in milliseconds for continue watching when the viewer leaves.
//
// The player is the service's web page, used only when the build or the environment names one
// (DrmPlayerPage): it gets the grant by script once loaded, never in an address. Without one the
// page says that protected titles cannot play on this device.
class PlayerVdoCipherState : public HostedPlayerState {
    Q_OBJECT
    QML_ELEMENT
    // Protected titles can play on this build.
    Q_PROPERTY(bool supported READ supported CONSTANT)
    // The playback description exists (the page shows the player, not its ring).
    Q_PROPERTY(bool described READ described NOTIFY changed)
    Q_PROPERTY(bool fullScreen READ fullScreen NOTIFY changed)
    Q_PROPERTY(qint64 positionMs READ positionMs NOTIFY changed)
    Q_PROPERTY(qint64 durationMs READ durationMs NOTIFY changed)
public:
    static constexpr double kAspectRatio = 1.7777777777777777;
    static constexpr std::chrono::milliseconds kProgressEvery{1000};

    // What the DRM player is given.
    struct Description {
        QString otp;
        QString playbackInfo;
        qint64 startMs = 0;
        bool autoplay = true;
        QList<double> speeds{0.75, 1.0, 1.25, 1.5, 1.75, 2.0};
    };

    explicit PlayerVdoCipherState(QObject *parent = nullptr);
    ~PlayerVdoCipherState() override;

    // The script that hands `description` to the service's page.
    static QString startScript(const Description &description);

    bool supported() const;
    bool described() const { return m_description.has_value(); }
    bool fullScreen() const { return m_fullScreen; }
    qint64 positionMs() const { return m_positionMs; }
    qint64 durationMs() const { return m_durationMs; }
    const std::optional<Description> &description() const { return m_description; }

    void start() override;
    // The page's back button: out of full screen first, then away.
    Q_INVOKABLE void backButton();
    Q_INVOKABLE void setFullScreen(bool on);

protected:
    QCoro::Task<> playerInit() override;
    QCoro::Task<> onBackPressed() override;

private:
    QCoro::Task<bool> takeSlotOrPlans();
    void onLoaded();
    QCoro::Task<> createPlayer();
    QCoro::Task<> readProgress();

    std::optional<Description> m_description;
    bool m_fullScreen = false;
    bool m_playerCreated = false;
    bool m_reading = false;
    qint64 m_positionMs = 0;
    qint64 m_durationMs = 0;
    core::ClockTimer *m_progressTimer = nullptr;
};
