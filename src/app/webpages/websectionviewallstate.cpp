#include "webpages/websectionviewallstate.h"

#include "core/task.h"
#include "core/trace.h"
#include "provider/holders.h"
#include "provider/sectiondataprovider.h"
#include "provider/sectionviewallprovider.h"
#include "provider/videobyidprovider.h"
#include "routes/webrouter.h"
#include "utils/navigationutils.h"
#include "utils/pageguard.h"

QVariantMap WebSectionViewAllState::webGridOf(const QString &kind) {
    struct Grid {
        qreal minWidth;
        int minPerRow, maxPerRow;
        qreal spacing, tileHeight;
        bool round;
        const char *picture, *fit;
        int shimmerGrid, shimmerCount;
        qreal shimmerWidth, shimmerHeight;
    };
    // shimmerGrid 1: the poster placeholder (at least 2 a row); 2: the small boxes (at least 3).
    Grid g{125, 2, 20, 5, 175, false, "thumbnail", "cover", 1, 20, 125, 175};
    if (kind == QLatin1String("channels")) g = {84, 3, 20, 10, 45, false, "landscapeImg", "fill", 2, 25, 84, 45};
    else if (kind == QLatin1String("languages")) g = {102, 3, 20, 10, 102, true, "image", "contain", 2, 25, 84, 45};
    else if (kind == QLatin1String("genres")) g = {102, 3, 20, 10, 102, true, "image", "cover", 2, 25, 102, 102};
    const QVariantMap desktop = gridOf(kind);
    return {{QStringLiteral("minWidth"), g.minWidth},
            {QStringLiteral("minPerRow"), g.minPerRow},
            {QStringLiteral("maxPerRow"), g.maxPerRow},
            {QStringLiteral("spacing"), g.spacing},
            {QStringLiteral("tileHeight"), g.tileHeight},
            {QStringLiteral("round"), g.round},
            {QStringLiteral("picture"), QString::fromLatin1(g.picture)},
            {QStringLiteral("fit"), QString::fromLatin1(g.fit)},
            {QStringLiteral("shimmerGrid"), g.shimmerGrid},
            {QStringLiteral("shimmerCount"), g.shimmerCount},
            {QStringLiteral("shimmerWidth"), g.shimmerWidth},
            {QStringLiteral("shimmerHeight"), g.shimmerHeight},
            {QStringLiteral("emptyTitle"), desktop.value(QStringLiteral("emptyTitle"))},
            {QStringLiteral("emptySubtitle"), desktop.value(QStringLiteral("emptySubtitle"))}};
}

QString WebSectionViewAllState::heldTitle() const {
    for (const auto &section : Holders::sectionData()->sectionList())
        if (section.id == property("sectionId").toLongLong()) return section.title.value_or(QString());
    return {};
}

void WebSectionViewAllState::openItem(int row) {
    const auto &items = Holders::sectionViewAll()->sectionDetailsList();
    if (row < 0 || row >= items.size()) return;
    const auto &item = items.at(row);
    const QString k = kind();
    if (k == QLatin1String("titles")) {
        core::spawn(Utils::openDetails(this, QStringLiteral("sections"), item.subVideoType.value_or(0),
                                       item.typeId.value_or(0), item.id.value_or(0), item.videoType.value_or(0)),
                    "WebSectionViewAll openDetails");
        return;
    }
    const bool channels = k == QLatin1String("channels");
    const bool languages = k == QLatin1String("languages");
    const QString path = channels ? QStringLiteral("/bychannel/") : languages ? QStringLiteral("/bylanguage/")
                                                                             : QStringLiteral("/bycategory/");
    const QString layoutType = channels ? QStringLiteral("ByChannel") : languages ? QStringLiteral("ByLanguage")
                                                                                 : QStringLiteral("ByCategory");
    Holders::videoByID()->setLoading();
    if (!PageGuard(this)) return;
    const QString id = QString::number(item.id.value_or(0));
    TRACE("WebSectionViewAll open", path + id);
    WebRouter::instance().go(path + id, QVariantMap{{QStringLiteral("newpage"), QStringLiteral("sections")},
                                                    {QStringLiteral("itemid"), id},
                                                    {QStringLiteral("title"), item.name.value_or(QString())},
                                                    {QStringLiteral("layouttype"), layoutType}});
}
