#pragma once
// The ad gate: viewers without a bought plan may see a full-screen ad before a tapped action
// runs. The desktop build has no ads service, so nothing is ever eligible or loaded and every
// gated action runs at once.
#include <QString>
#include <functional>

class QObject;

class AdHelper {
public:
    // The ad settings, as the last getAds() read them.
    static bool isPremiumBuy;
    static QString bannerAd, iosBannerAd, bannerAdId, iosBannerAdId;
    static QString interstitialAd, iosInterstitialAd, interstitialAdId, iosInterstitialAdId;
    static QString rewardAd, iosRewardAd, rewardAdId, iosRewardAdId;
    static int maxInterstitialAdclick, maxRewardAdclick, maxInterstitialAdIOSclick, maxRewardAdIOSclick;
    static int interstitialClickCount, rewardClickCount;

    // Reads the premium flag and the ad settings.
    static void getAds();
    // Runs `action` now, or after an ad where one is eligible and loaded. A failing settings read
    // passes to the caller and the action does not run.
    static void showAdOnPostClick(const std::function<void()> &action);
    static void createInterstitialAd();
    static void createRewardedAd();
    static void showInterstitialAd(const std::function<void()> &action);
    static void showRewardedAd(const std::function<void()> &action);
    // A console line, written in release builds too.
    static void printLog(const QString &text);

    // A click limit: the setting as a decimal integer, 0 when empty or not a number.
    static int clickLimit(const QString &setting);

private:
    static bool _checkInterstitialAdEligibility();
    static bool _checkRewardAdEligibility();
};

namespace Utils {
// Reads the ad settings while `context` still exists and asks for ads of both kinds for a viewer
// without a plan.
void loadAds(QObject *context);
}  // namespace Utils
