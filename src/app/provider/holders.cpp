#include "provider/holders.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QList>
#include <QPointer>

#include "provider/bottombarprovider.h"
#include "provider/connectivityprovider.h"
#include "provider/searchprovider.h"
#include "provider/sectionbytypeprovider.h"

namespace {
QList<QPointer<Holder>> &made() {
    static QList<QPointer<Holder>> holders;
    return holders;
}
}  // namespace

template <class T>
T *Holders::lookup() {
    static QPointer<T> instance;
    if (!instance) {
        // Owned by the application object, so holders go before it does; never by a QML engine,
        // which would delete a singleton it was handed when the engine goes.
        instance = new T(QCoreApplication::instance());
        QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
        made().push_back(instance.data());
    }
    return instance;
}

ConnectivityProvider *Holders::connectivity() { return lookup<ConnectivityProvider>(); }
BottombarProvider *Holders::bottombar() { return lookup<BottombarProvider>(); }
SearchProvider *Holders::search() { return lookup<SearchProvider>(); }
SectionByTypeProvider *Holders::sectionByType() { return lookup<SectionByTypeProvider>(); }

void Holders::reset() {
    const QList<QPointer<Holder>> holders = std::exchange(made(), {});
    for (const QPointer<Holder> &holder : holders) delete holder.data();
}
