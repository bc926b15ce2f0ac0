/*
 * Sends the orientation and system bar requests one after the other, each awaited before the next.
 */
#include "players/orientationmanager.h"

#include "platform/playerplatform.h"

QCoro::Task<> OrientationManager::forceLandscape() {
    platform::SystemUi &ui = platform::PlayerPlatform::systemUi();
    co_await ui.setPreferredOrientations({QStringLiteral("landscapeLeft"), QStringLiteral("landscapeRight")});
    co_await ui.setEnabledSystemUiMode(QStringLiteral("immersiveSticky"));
}

QCoro::Task<> OrientationManager::forcePortrait() {
    platform::SystemUi &ui = platform::PlayerPlatform::systemUi();
    co_await ui.setPreferredOrientations({QStringLiteral("portraitUp")});
    // Leaves the sticky immersive mode first; the manual mode that follows then names both bars as
    // the ones to show.
    co_await ui.setEnabledSystemUiMode(QStringLiteral("edgeToEdge"));
    co_await ui.setEnabledSystemUiMode(QStringLiteral("manual"), {QStringLiteral("top"), QStringLiteral("bottom")});
}
