#pragma once
#include <QCoro/QCoroTask>
#include <QVariantMap>
#include <QtQml/qqml.h>
#include <chrono>
#include <optional>

#include "model/devicesyncmodel.h"
#include "model/playermodel.h"
#include "model/subtitles.h"
#include "model/successmodel.h"
#include "provider/holder.h"
#include "provider/requestgeneration.h"

// The players' shared state: the device watching slot, the view count and continue-watching
// requests, and the view state of the client's own player. Nothing here is ever reset: a
// playback starts from what the previous one left.
class PlayerProvider : public Holder {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool isDeviceAdded READ isDeviceAdded NOTIFY changed)
    Q_PROPERTY(QVariantMap deviceSyncModel READ deviceSyncModelValue NOTIFY changed)
    Q_PROPERTY(QString currentSubtitle READ currentSubtitle NOTIFY changed)
    Q_PROPERTY(QString currentQuality READ currentQuality NOTIFY changed)
    Q_PROPERTY(double decryptProgress READ decryptProgress NOTIFY changed)
    Q_PROPERTY(bool subtitleOn READ subtitleOn NOTIFY changed)
    Q_PROPERTY(bool showSeekPopup READ showSeekPopup NOTIFY changed)
    Q_PROPERTY(bool seekForward READ seekForward NOTIFY changed)
    Q_PROPERTY(QVariant seekText READ seekTextValue NOTIFY changed)
    Q_PROPERTY(BoxFit boxFit READ boxFit NOTIFY changed)
    // Written by the player page, which then has the holder notify.
    Q_PROPERTY(bool isMuted READ isMuted WRITE setMuted NOTIFY changed)
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY changed)
    Q_PROPERTY(double lastVolume READ lastVolume WRITE setLastVolume NOTIFY changed)
    Q_PROPERTY(double brightness READ brightness WRITE setBrightness NOTIFY changed)
    Q_PROPERTY(bool showVolumeBar READ showVolumeBar WRITE setShowVolumeBar NOTIFY changed)
    Q_PROPERTY(bool showBrightnessBar READ showBrightnessBar WRITE setShowBrightnessBar NOTIFY changed)
public:
    // How the video fills its view: whole picture, view filled (cropped), or stretched.
    enum class BoxFit { Contain, Cover, Fill };
    Q_ENUM(BoxFit)

    explicit PlayerProvider(QObject *parent);
    static PlayerProvider *create(QQmlEngine *, QJSEngine *);

    static constexpr std::chrono::milliseconds kSeekTextTime{1000};

    const SuccessModel &successModel() const { return m_successModel; }
    const DeviceSyncModel &deviceSyncModel() const { return m_deviceSyncModel; }
    const SuccessModel &viewModel() const { return m_viewModel; }
    bool loading() const { return m_loading; }
    bool isDeviceAdded() const { return m_isDeviceAdded; }
    const QString &currentSubtitle() const { return m_currentSubtitle; }
    const QString &currentQuality() const { return m_currentQuality; }
    double decryptProgress() const { return m_decryptProgress; }
    const std::optional<Subtitles> &cSubtitleList() const { return m_cSubtitleList; }
    std::optional<std::chrono::microseconds> subtitlePosition() const { return m_subtitlePosition; }
    bool subtitleOn() const { return m_subtitleOn; }
    bool showSeekPopup() const { return m_showSeekPopup; }
    bool seekForward() const { return m_seekForward; }
    BoxFit boxFit() const { return m_boxFit; }
    bool isMuted() const { return m_isMuted; }
    double volume() const { return m_volume; }
    double lastVolume() const { return m_lastVolume; }
    double brightness() const { return m_brightness; }
    bool showVolumeBar() const { return m_showVolumeBar; }
    bool showBrightnessBar() const { return m_showBrightnessBar; }
    const std::optional<QString> &seekText() const { return m_seekText; }

    // 1 takes a watching slot, 2 gives it back. The slot counts as granted exactly when the
    // reply's status is 200. A newer slot request supersedes one still on its way.
    QCoro::Task<> addRemoveDevice(int watchType);
    // The ids and the stop time go as decimal texts, unchanged.
    QCoro::Task<> addVideoView(QString videoId, QString videoType, QString subVideoType, QString episodeId);
    QCoro::Task<> addToContinue(QString videoId, QString episodeId, QString videoType, QString subVideoType,
                                QString stopTime);
    // Where a signed-in viewer left a title: kept on this computer and posted without anyone
    // waiting for it, so leaving never waits for the backend and a place it does not take now is
    // sent later. Offline, or `quitting` (the program is closing), the place is only kept.
    void keepPlace(const PlayerModel &model, qint64 positionMs, qint64 durationMs, bool quitting = false);
    // How many positions a player has sent since start, answered or not: a page that was away
    // while one went out reads its continue-watching row again.
    int positionsSent() const { return m_positionsSent; }

    void setSubtitlePosition(std::chrono::microseconds position);
    void setSubtitles(QList<std::optional<Subtitle>> entries);
    Q_INVOKABLE void setCurrentSubtitle(const QString &label);
    Q_INVOKABLE void setCurrentQuality(const QString &label);
    Q_INVOKABLE void setDecryptProgress(double progress);
    Q_INVOKABLE void changeBoxFit(BoxFit fit);
    Q_INVOKABLE void setSubtitleState(bool on);
    // Shows `text` with the next notification and hides it one second later.
    QCoro::Task<> showSeekPopupTexts(QString text, bool forward);

    // Store only; the page notifies when it has written what it wanted.
    void setMuted(bool muted) { m_isMuted = muted; }
    void setVolume(double volume) { m_volume = volume; }
    void setLastVolume(double volume) { m_lastVolume = volume; }
    void setBrightness(double brightness) { m_brightness = brightness; }
    void setShowVolumeBar(bool shown) { m_showVolumeBar = shown; }
    void setShowBrightnessBar(bool shown) { m_showBrightnessBar = shown; }
    Q_INVOKABLE void notifyProvider() { notifyListeners(); }

private:
    QVariantMap deviceSyncModelValue() const;
    QVariant seekTextValue() const;

    SuccessModel m_successModel;
    int m_positionsSent = 0;
    DeviceSyncModel m_deviceSyncModel;
    SuccessModel m_viewModel;
    bool m_loading = false;
    bool m_isDeviceAdded = false;
    QString m_currentSubtitle;
    QString m_currentQuality;
    double m_decryptProgress = 0;
    std::optional<Subtitles> m_cSubtitleList;
    std::optional<std::chrono::microseconds> m_subtitlePosition;
    bool m_subtitleOn = true;
    bool m_showSeekPopup = false;
    bool m_seekForward = false;
    BoxFit m_boxFit = BoxFit::Contain;
    bool m_isMuted = false;
    double m_volume = 0.5;
    double m_lastVolume = 0.5;
    double m_brightness = 0.5;
    bool m_showVolumeBar = false;
    bool m_showBrightnessBar = false;
    std::optional<QString> m_seekText;
    RequestGeneration m_slotGeneration;
};
