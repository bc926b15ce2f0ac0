/*
 * Adds the browser layout's grid measures, heading and navigation to the view-all page of a
 * section. The heading comes from heldTitle; when that is empty, askForTitle spawns findTitle,
 * which walks the backend's section lists until the id turns up or the request budget is spent,
 * then stores the name and emits changed. openItem reads the tapped row from the shared section
 * holder and opens either a title's details or a list by channel, language or category.
 */
#include "webpages/websectionviewallstate.h"

#include "core/task.h"
#include "core/trace.h"
#include "navigation/navigationutils.h"
#include "provider/holders.h"
#include "provider/sectiondataprovider.h"
#include "provider/sectionviewallprovider.h"
#include "provider/videobyidprovider.h"
#include "routes/webrouter.h"
#include "utils/pageguard.h"
#include "webservice/apiservice.h"

namespace {
// One budget for a whole title search, not one per section list.
constexpr int kMaxRequests = 12;

// The title of section `id` among the section lists of one content type, page by page.
QCoro::Task<std::optional<QString>> searchSections(rec::Json type, QString home, qint64 id, int &requests) {
    ApiService api;
    // Pages count from 1. The budget is tested before each request, so once it is spent the result
    // is nullopt without asking.
    for (qint64 page = 1; requests < kMaxRequests; ++page) {
        ++requests;
        const SectionListModel reply = co_await api.sectionList(type, home, page);
        for (const auto &section : reply.result)
            if (section.id == id) co_return section.title.value_or(QString());
        // Anything but true ends the walk, so a reply that does not announce another page is taken
        // as the last.
        if (reply.morePage != true) break;
    }
    co_return std::nullopt;
}
}  // namespace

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
    // Only the two empty-state texts are taken from gridOf; the measures above replace its own.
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

// A name found by the search wins over the home's sections. Empty means either that the section is
// not held or that it has no title.
QString WebSectionViewAllState::heldTitle() const {
    if (!m_foundTitle.isEmpty()) return m_foundTitle;
    for (const auto &section : Holders::sectionData()->sectionList())
        if (section.id == property("sectionId").toLongLong()) return section.title.value_or(QString());
    return {};
}

void WebSectionViewAllState::askForTitle() {
    // An empty heading is the only trigger, so a section already named costs no request.
    if (!heldTitle().isEmpty()) return;
    core::spawn(findTitle(property("sectionId").toLongLong()), "WebSectionViewAll findTitle");
}

QCoro::Task<> WebSectionViewAllState::findTitle(qint64 sectionId) {
    // The panel may be destroyed during a wait; the guard is tested before m_foundTitle is written
    // or changed is emitted.
    QPointer<WebSectionViewAllState> guard(this);
    // The home's sections first, then those of each content type, a page at a time; a bound on
    // the requests, since a section that is nowhere would otherwise walk every list.
    int requests = 0;
    try {
        std::optional<QString> title = co_await searchSections(rec::Json("0"), QStringLiteral("1"), sectionId, requests);
        if (!title && guard) {
            ApiService api;
            // The list of types counts against the same budget: if the home's lists took 3 pages,
            // this makes 4 and leaves 8 for the types.
            ++requests;
            const SectionTypeModel types = co_await api.sectionType();
            for (const auto &type : types.result) {
                // Tested before each type, so the walk ends once the title is found, the panel is
                // gone or the budget is spent.
                if (title || !guard || requests >= kMaxRequests) break;
                title = co_await searchSections(rec::Json(type.id.value_or(0)), QStringLiteral("2"), sectionId, requests);
            }
        }
        if (!guard || !title) co_return;
        m_foundTitle = *title;
        emit changed();
    } catch (const std::exception &error) {
        // Without its name the list still shows, under no heading.
        TRACE("WebSectionViewAll title not found", QString::fromUtf8(error.what()));
    }
}

void WebSectionViewAllState::openItem(int row) {
    const auto &items = Holders::sectionViewAll()->sectionDetailsList();
    // A row outside the holder's current list is ignored, so a late tap on a list that has since
    // shrunk does nothing.
    if (row < 0 || row >= items.size()) return;
    const auto &item = items.at(row);
    const QString k = kind();
    if (k == QLatin1String("titles")) {
        // The ids go in as sub type, type id, video id, video type, which is not the order
        // webdetail::goDetails takes.
        core::spawn(Utils::openDetails(this, QStringLiteral("sections"), item.subVideoType.value_or(0),
                                       item.typeId.value_or(0), item.id.value_or(0), item.videoType.value_or(0)),
                    "WebSectionViewAll openDetails");
        return;
    }
    // Only channels and languages are told apart; every other kind reaching this point opens by
    // category. A channel with id 7 gives /bychannel/7 with layouttype ByChannel, so path and
    // layouttype must be changed together.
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
