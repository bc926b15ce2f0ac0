#include "players/playerwarmup.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QMediaPlayer>

#include "utils/navigator.h"

namespace PlayerWarmup {

void prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    Navigator::instance().prepare(QStringLiteral("PlayerVideo"));
    // The first question to the media backend loads it and lists the sound devices; a player
    // made and dropped builds its pipeline's elements once, so their plugins stay loaded.
    QMediaDevices::defaultAudioOutput();
    QMediaPlayer player;
}

}  // namespace PlayerWarmup
