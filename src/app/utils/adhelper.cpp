/*
 * Loads the ad switches, ids and click limits from the server settings into static fields and
 * passes tapped actions through the ad gate. A page starts at loadAds, which refreshes the fields
 * through getAds and then calls the two create functions for a viewer without premium. A tap
 * starts at showAdOnPostClick, which asks for the premium state afresh instead of reading
 * isPremiumBuy. Both eligibility checks return false and the create functions only write a log
 * line, so the action follows in the same call. The fields are shared by the whole process and
 * have no lock.
 */
#include "utils/adhelper.h"

#include <QLoggingCategory>
#include <QPointer>

#include "core/trace.h"
#include "utils/sessionutils.h"
#include "utils/sharedpre.h"

// Console lines of the ad gate: kept in release builds.
Q_LOGGING_CATEGORY(lcAds, "velmora.ads", QtInfoMsg)

bool AdHelper::isPremiumBuy = false;
// These texts are empty until getAds() has run, and an absent setting leaves them empty as well,
// so an empty value does not tell the two cases apart.
QString AdHelper::bannerAd, AdHelper::iosBannerAd, AdHelper::bannerAdId, AdHelper::iosBannerAdId;
QString AdHelper::interstitialAd, AdHelper::iosInterstitialAd, AdHelper::interstitialAdId, AdHelper::iosInterstitialAdId;
QString AdHelper::rewardAd, AdHelper::iosRewardAd, AdHelper::rewardAdId, AdHelper::iosRewardAdId;
// A limit of 0 can mean that nothing was read yet, that the setting is absent or that it did not
// parse.
int AdHelper::maxInterstitialAdclick = 0, AdHelper::maxRewardAdclick = 0, AdHelper::maxInterstitialAdIOSclick = 0,
    AdHelper::maxRewardAdIOSclick = 0;
int AdHelper::interstitialClickCount = 0, AdHelper::rewardClickCount = 0;

// noquote() keeps the stream from putting the text in quotation marks and escaping its special
// characters.
void AdHelper::printLog(const QString &text) { qCInfo(lcAds).noquote() << text; }

// Outer blanks are dropped, so " 5 " gives 5. "2.5" and a number beyond the int range fail to
// parse and give 0, while a minus sign is accepted, so "-3" comes back negative.
int AdHelper::clickLimit(const QString &setting) {
    bool ok = false;
    const int value = setting.trimmed().toInt(&ok);
    return ok ? value : 0;
}

void AdHelper::getAds() {
    isPremiumBuy = Utils::checkPremiumUser();
    const SharedPre pref;
    // An absent setting becomes an empty text. Because each field is assigned on every call, a
    // setting removed on the server clears its field here instead of leaving the earlier value,
    // and clickLimit turns the empty text into 0.
    auto setting = [&pref](const char *key) {
        return pref.readServerSetting(QString::fromLatin1(key)).value_or(QString());
    };
    bannerAd = setting("banner_ad");
    iosBannerAd = setting("ios_banner_ad");
    bannerAdId = setting("banner_adid");
    iosBannerAdId = setting("ios_banner_adid");
    // The key is a lookup text and is spelled "interstital", unlike the field. Changing its
    // letters would read a different setting.
    interstitialAd = setting("interstital_ad");
    iosInterstitialAd = setting("ios_interstital_ad");
    interstitialAdId = setting("interstital_adid");
    iosInterstitialAdId = setting("ios_interstital_adid");
    rewardAd = setting("reward_ad");
    iosRewardAd = setting("ios_reward_ad");
    rewardAdId = setting("reward_adid");
    iosRewardAdId = setting("ios_reward_adid");
    maxInterstitialAdclick = clickLimit(setting("interstital_adclick"));
    maxRewardAdclick = clickLimit(setting("reward_adclick"));
    maxInterstitialAdIOSclick = clickLimit(setting("ios_interstital_adclick"));
    maxRewardAdIOSclick = clickLimit(setting("ios_reward_adclick"));

    // The id is added even when it is empty, so a switch without an id shows as "(id: )" in the
    // log.
    auto withId = [](const QString &on, const QString &id) { return on + QStringLiteral(" (id: ") + id + QLatin1Char(')'); };
    printLog(QStringLiteral("======== AdHelper getAds ========"));
    printLog(QStringLiteral("isPremiumBuy   : ") + (isPremiumBuy ? QStringLiteral("true") : QStringLiteral("false")));
    printLog(QStringLiteral("banner         : ") + withId(bannerAd, bannerAdId));
    printLog(QStringLiteral("iosBanner      : ") + withId(iosBannerAd, iosBannerAdId));
    printLog(QStringLiteral("interstitial   : ") + withId(interstitialAd, interstitialAdId));
    printLog(QStringLiteral("iosInterstitial: ") + withId(iosInterstitialAd, iosInterstitialAdId));
    printLog(QStringLiteral("reward         : ") + withId(rewardAd, rewardAdId));
    printLog(QStringLiteral("iosReward      : ") + withId(iosRewardAd, iosRewardAdId));
    printLog(QStringLiteral("maxInterstitialAdclick    : ") + QString::number(maxInterstitialAdclick));
    printLog(QStringLiteral("maxRewardAdclick          : ") + QString::number(maxRewardAdclick));
    printLog(QStringLiteral("maxInterstitialAdIOSclick : ") + QString::number(maxInterstitialAdIOSclick));
    printLog(QStringLiteral("maxRewardAdIOSclick       : ") + QString::number(maxRewardAdIOSclick));
    printLog(QStringLiteral("================================="));
}

// No ads service exists on this platform, whatever the switches say.
bool AdHelper::_checkInterstitialAdEligibility() { return false; }
bool AdHelper::_checkRewardAdEligibility() { return false; }

void AdHelper::createInterstitialAd() { printLog(QStringLiteral("Interstitial disabled by admin for this platform.")); }

void AdHelper::createRewardedAd() { printLog(QStringLiteral("Rewarded ad disabled by admin for this platform.")); }

// The action runs before this returns, after the two log lines. An empty function is skipped,
// because calling an empty std::function throws.
void AdHelper::showInterstitialAd(const std::function<void()> &action) {
    printLog(QStringLiteral("Warning: attempt to show interstitial before loaded."));
    createInterstitialAd();
    if (action) action();
}

void AdHelper::showRewardedAd(const std::function<void()> &action) {
    printLog(QStringLiteral("Warning: attempt to show rewarded before loaded."));
    createRewardedAd();
    if (action) action();
}

void AdHelper::showAdOnPostClick(const std::function<void()> &action) {
    // Premium viewers leave here, before the eligibility checks and their log line. The action is
    // still called exactly once on either path.
    if (Utils::checkPremiumUser()) {
        if (action) action();
        return;
    }
    const bool rewardEligible = _checkRewardAdEligibility();
    const bool interstitialEligible = _checkInterstitialAdEligibility();
    printLog(QStringLiteral("showAdOnPostClick -> rewardEligible: %1, interstitialEligible: %2")
                 .arg(rewardEligible ? QStringLiteral("true") : QStringLiteral("false"),
                      interstitialEligible ? QStringLiteral("true") : QStringLiteral("false")));
    // With no ad ever loaded here, an eligible kind would only be requested before the action.
    if (rewardEligible) createRewardedAd();
    if (interstitialEligible) createInterstitialAd();
    if (action) action();
}

namespace Utils {
void loadAds(QObject *context) {
    // QPointer turns null when its object is destroyed. A null context skips only the settings
    // read and leaves the fields as they were; the create calls below do not depend on it.
    const QPointer<QObject> page(context);
    // Kept in a local, so the decision below does not rest on isPremiumBuy, which stays
    // unrefreshed when getAds() is skipped.
    const bool premium = checkPremiumUser();
    TRACE("loadAds isPremium", premium);
    if (page) AdHelper::getAds();
    if (!premium) {
        AdHelper::createInterstitialAd();
        AdHelper::createRewardedAd();
    }
}
}  // namespace Utils
