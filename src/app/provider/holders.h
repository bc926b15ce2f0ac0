#pragma once
// The app-wide state holders: one instance of each, made at its first lookup and kept until the
// process ends. QML sees each holder as a singleton of the same name, which is this instance.
class Holder;
class BottombarProvider;
class ConnectivityProvider;
class FindProvider;
class GeneralProvider;
class HomeProvider;
class SearchProvider;
class SectionByTypeProvider;
class SectionDataProvider;
class SectionViewAllProvider;
class VideoByIDProvider;
class ViewAllProvider;
class WatchlistProvider;
class SubscriptionProvider;
class MySubscribedPlanProvider;
class SubHistoryProvider;
class PaymentProvider;
class PurchaselistProvider;
class RentStoreProvider;
class VideoDetailsProvider;
class ShowDetailsProvider;
class EpisodeProvider;
class PlayerProvider;
class ClipsProvider;
class ProfileProvider;
class MySpaceProvider;
class AvatarProvider;
class VideoDownloadProvider;

class Holders {
public:
    static HomeProvider *home();
    static SectionDataProvider *sectionData();
    static GeneralProvider *general();
    static ConnectivityProvider *connectivity();
    static BottombarProvider *bottombar();
    static SearchProvider *search();
    static SectionByTypeProvider *sectionByType();
    static SectionViewAllProvider *sectionViewAll();
    static ViewAllProvider *viewAll();
    static VideoByIDProvider *videoByID();
    static FindProvider *find();
    static WatchlistProvider *watchlist();
    static SubscriptionProvider *subscription();
    static MySubscribedPlanProvider *mySubscribedPlan();
    static SubHistoryProvider *subHistory();
    static PaymentProvider *payment();
    static PurchaselistProvider *purchaselist();
    static RentStoreProvider *rentStore();
    static VideoDetailsProvider *videoDetails();
    static ShowDetailsProvider *showDetails();
    static EpisodeProvider *episode();
    static PlayerProvider *player();
    static ClipsProvider *clips();
    static ProfileProvider *profile();
    static MySpaceProvider *mySpace();
    static AvatarProvider *avatar();
    static VideoDownloadProvider *videoDownload();

    // Deletes every holder made so far; the next lookup makes a fresh one. Tests use it to start
    // from initial state.
    static void reset();

private:
    template <class T>
    static T *lookup();
};
