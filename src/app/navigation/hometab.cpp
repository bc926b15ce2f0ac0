/*
 * Turns a tab index into a content type id and starts two separate requests for it, banners and
 * sections, through the shared section-data holder. The loading state goes up before either
 * request is spawned, and the function returns without waiting for them.
 */
#include "navigation/hometab.h"

#include "core/task.h"
#include "provider/bottombarprovider.h"
#include "provider/holders.h"
#include "provider/homeprovider.h"
#include "provider/sectiondataprovider.h"

namespace Utils {

void loadHomeTab(int index, bool select) {
    SectionDataProvider *sectionData = Holders::sectionData();
    HomeProvider *home = Holders::home();
    if (!sectionData || !home) return;
    // The chosen list starts at its top: the bars a scroll down hid there show again.
    Holders::bottombar()->setAppbarVisibility(true);
    sectionData->setLoading();
    const auto selectTab = [&](int position) {
        if (!select) return;
        // Menu position 0 (Home) is the desktop's -1, position i + 1 its type i.
        const int desktop = position - 1;
        home->setSelectedTab(desktop);
        if (sectionData->lastTabPosition() != desktop) sectionData->setTabPosition(desktop);
    };
    if (index == -1) {
        selectTab(0);
        core::spawn(sectionData->getSectionBanner(rec::Json("0"), QStringLiteral("1")), "home tab banner");
        core::spawn(sectionData->getSectionList(rec::Json("0"), QStringLiteral("1"), 1), "home tab sections");
        return;
    }
    const auto &types = home->sectionTypeModel().result;
    // An index outside the held list, or a type without an id, becomes id 0 instead of a read past
    // the end. With ids 4 and 9 held, index 1 requests "9" and index 2 requests "0".
    const qint64 typeId = index >= 0 && index < types.size() ? types[index].id.value_or(0) : 0;
    selectTab(index + 1);
    const rec::Json type(QString::number(typeId).toStdString());
    core::spawn(sectionData->getSectionBanner(type, QStringLiteral("2")), "home tab banner");
    core::spawn(sectionData->getSectionList(type, QStringLiteral("2"), 1), "home tab sections");
}

}  // namespace Utils
