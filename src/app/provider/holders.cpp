/*
 * Makes each state holder at its first lookup and hands out the same instance from then on. The
 * accessors all go through lookup(), which keeps one pointer per type and also records the new
 * holder in a common list. reset() works from that list, and the pointers in lookup() notice the
 * deletion by themselves, so the next access builds a fresh holder.
 */
#include "provider/holders.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QList>
#include <QPointer>

#include "provider/bottombarprovider.h"
#include "provider/connectivityprovider.h"
#include "provider/generalprovider.h"
#include "provider/homeprovider.h"
#include "provider/searchprovider.h"
#include "provider/sectiondataprovider.h"
#include "provider/sectionbytypeprovider.h"
#include "provider/avatarprovider.h"
#include "provider/clipsprovider.h"
#include "provider/episodeprovider.h"
#include "provider/myspaceprovider.h"
#include "provider/mysubscribedplanprovider.h"
#include "provider/paymentprovider.h"
#include "provider/playerprovider.h"
#include "provider/profileprovider.h"
#include "provider/purchaselistprovider.h"
#include "provider/rentstoreprovider.h"
#include "provider/showdetailsprovider.h"
#include "provider/subhistoryprovider.h"
#include "provider/subscriptionprovider.h"
#include "provider/videodetailsprovider.h"
#include "provider/videodownloadprovider.h"
#include "provider/findprovider.h"
#include "provider/sectionviewallprovider.h"
#include "provider/videobyidprovider.h"
#include "provider/viewallprovider.h"
#include "provider/watchlistprovider.h"

namespace {
// The holders in the order they were made. The entries are QPointers and own nothing; one whose
// holder was deleted elsewhere reads as null.
QList<QPointer<Holder>> &made() {
    static QList<QPointer<Holder>> holders;
    return holders;
}
}  // namespace

template <class T>
T *Holders::lookup() {
    // Each T has its own static here. It turns null when the holder is deleted, which is what
    // makes a lookup after reset() create again.
    static QPointer<T> instance;
    // The pointer is set only once the constructor has returned, so a constructor of T must not
    // look up T itself: it would find null and recurse. Nothing locks the test and the creation,
    // so lookups must stay on one thread.
    if (!instance) {
        // Owned by the application object, so holders go before it does; never by a QML engine,
        // which would delete a singleton it was handed when the engine goes.
        instance = new T(QCoreApplication::instance());
        QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
        made().push_back(instance.data());
    }
    return instance;
}

// The includes above are needed because lookup() creates the type and converts it to Holder, while
// the header only declares the names. A further holder needs its declaration there, its include
// and its accessor here.
HomeProvider *Holders::home() { return lookup<HomeProvider>(); }
SectionDataProvider *Holders::sectionData() { return lookup<SectionDataProvider>(); }
GeneralProvider *Holders::general() { return lookup<GeneralProvider>(); }
ConnectivityProvider *Holders::connectivity() { return lookup<ConnectivityProvider>(); }
BottombarProvider *Holders::bottombar() { return lookup<BottombarProvider>(); }
SearchProvider *Holders::search() { return lookup<SearchProvider>(); }
SectionByTypeProvider *Holders::sectionByType() { return lookup<SectionByTypeProvider>(); }
SubscriptionProvider *Holders::subscription() { return lookup<SubscriptionProvider>(); }
MySubscribedPlanProvider *Holders::mySubscribedPlan() { return lookup<MySubscribedPlanProvider>(); }
SubHistoryProvider *Holders::subHistory() { return lookup<SubHistoryProvider>(); }
PaymentProvider *Holders::payment() { return lookup<PaymentProvider>(); }
PurchaselistProvider *Holders::purchaselist() { return lookup<PurchaselistProvider>(); }
RentStoreProvider *Holders::rentStore() { return lookup<RentStoreProvider>(); }
VideoDetailsProvider *Holders::videoDetails() { return lookup<VideoDetailsProvider>(); }
ShowDetailsProvider *Holders::showDetails() { return lookup<ShowDetailsProvider>(); }
EpisodeProvider *Holders::episode() { return lookup<EpisodeProvider>(); }
PlayerProvider *Holders::player() { return lookup<PlayerProvider>(); }
ClipsProvider *Holders::clips() { return lookup<ClipsProvider>(); }
ProfileProvider *Holders::profile() { return lookup<ProfileProvider>(); }
MySpaceProvider *Holders::mySpace() { return lookup<MySpaceProvider>(); }
AvatarProvider *Holders::avatar() { return lookup<AvatarProvider>(); }
VideoDownloadProvider *Holders::videoDownload() { return lookup<VideoDownloadProvider>(); }
SectionViewAllProvider *Holders::sectionViewAll() { return lookup<SectionViewAllProvider>(); }
ViewAllProvider *Holders::viewAll() { return lookup<ViewAllProvider>(); }
VideoByIDProvider *Holders::videoByID() { return lookup<VideoByIDProvider>(); }
FindProvider *Holders::find() { return lookup<FindProvider>(); }
WatchlistProvider *Holders::watchlist() { return lookup<WatchlistProvider>(); }

void Holders::reset() {
    // The list is emptied before the first delete, so a holder made by a lookup during the
    // deletions is recorded in the new list and does not change the one being walked.
    const QList<QPointer<Holder>> holders = std::exchange(made(), {});
    // Deleting null does nothing, so entries already gone are passed over. A QObject leaves its
    // parent as it is deleted, so the application does not delete it again.
    for (const QPointer<Holder> &holder : holders) delete holder.data();
}
