/*
 * Turns the lists home has loaded into rows for a sheet of chips and tiles, and carries out the
 * choice made there. The getters build their rows from the home holder at each call, and the
 * holder's change signal is passed on so that the view reads them again. A chip goes through
 * chooseType() and the ad step to the static getTabData(), which reloads the sections; a tile goes
 * through openList() to a pushed page.
 */
#include "pages/browse/morehomedialogstate.h"

#include "core/task.h"
#include "core/trace.h"
#include "provider/bottombarprovider.h"
#include "provider/holders.h"
#include "provider/homeprovider.h"
#include "provider/sectiondataprovider.h"
#include "provider/videobyidprovider.h"
#include "utils/adhelper.h"
#include "utils/navigator.h"

namespace {
// The picture sits in a different field in each model, so the caller passes a function that
// fetches it; null gives an empty picture. Callers spell out R because it cannot be deduced from
// nullptr or a lambda.
template <class R>
QVariantList entries(const QList<R> &records, QString (*picture)(const R &)) {
    QVariantList list;
    list.reserve(records.size());
    for (const R &r : records)
        list.append(QVariantMap{{QStringLiteral("id"), r.id.value_or(0)},
                                {QStringLiteral("name"), r.name.value_or(QString())},
                                {QStringLiteral("picture"), picture ? picture(r) : QString()}});
    return list;
}
}  // namespace

MoreHomeDialogState::MoreHomeDialogState(QObject *parent) : QObject(parent), homeProvider(Holders::home()) {
    connect(homeProvider, &Holder::changed, this, &MoreHomeDialogState::changed);
}

QVariantList MoreHomeDialogState::types() const {
    return entries<sectiontypemodel::Result>(homeProvider->sectionTypeModel().result, nullptr);
}

QVariantList MoreHomeDialogState::languages() const {
    return entries<langaugemodel::Result>(homeProvider->langaugeModel().result,
                                          [](const langaugemodel::Result &r) { return r.image.value_or(QString()); });
}

QVariantList MoreHomeDialogState::channels() const {
    return entries<channelmodel::Result>(homeProvider->channelModel().result, [](const channelmodel::Result &r) {
        return r.landscapeImg.value_or(QString());
    });
}

QVariantList MoreHomeDialogState::genres() const {
    return entries<genresmodel::Result>(homeProvider->genresModel().result,
                                        [](const genresmodel::Result &r) { return r.image.value_or(QString()); });
}

int MoreHomeDialogState::channelRows() const { return homeProvider->channelModel().result.size() > 12 ? 2 : 1; }

// Closes the route this object belongs to, not simply the topmost one; with nothing to pop, it
// does nothing.
void MoreHomeDialogState::closeSheet() {
    Navigator &navigator = Navigator::instance();
    if (navigator.canPop()) navigator.closeRoute(navigator.routeOf(this));
}

void MoreHomeDialogState::chooseType(int position) {
    TRACE("MoreHomeDialog type position", position);
    // A position means something only in the list it was chosen from, so the list is copied now:
    // home may load another before the callback runs.
    const SectionTypeModel types = homeProvider->sectionTypeModel();
    QPointer<MoreHomeDialogState> self(this);
    AdHelper::showAdOnPostClick([self, position, types] {
        // Only closing needs the sheet. The switch runs even when the sheet is already gone, which
        // is why getTabData() is static.
        if (self) self->closeSheet();
        core::spawn(getTabData(position, types), "MoreHomeDialog getTabData");
    });
}

QCoro::Task<> MoreHomeDialogState::getTabData(int position, SectionTypeModel types) {
    TRACE("MoreHomeDialog getTabData position", position);
    SectionDataProvider *sections = Holders::sectionData();
    sections->setLoading();
    Holders::bottombar()->setAppbarVisibility(true);
    Holders::home()->setSelectedTab(position);
    // An unset last position also counts as different, so the first choice gets through.
    if (sections->lastTabPosition() != std::optional<qint64>(position)) sections->setTabPosition(position);
    // Position -1 sends id 0 with flag "1". With types of ids 7 and 9, position 1 sends id 9 with
    // flag "2"; a position past the list keeps id 0 but still sends "2".
    qint64 typeId = 0;
    QString flag = QStringLiteral("1");
    if (position != -1) {
        flag = QStringLiteral("2");
        if (position >= 0 && position < types.result.size()) typeId = types.result.at(position).id.value_or(0);
    }
    // One after the other, the banners first. Without banners the sections still come, so home
    // never keeps its placeholder for a load that was not made.
    try {
        co_await sections->getSectionBanner(rec::Json(typeId), flag);
    } catch (const std::exception &e) {
        TRACE("MoreHomeDialog getSectionBanner failed", QString::fromUtf8(e.what()));
    }
    try {
        co_await sections->getSectionList(rec::Json(typeId), flag, 1);
    } catch (const std::exception &e) {
        TRACE("MoreHomeDialog getSectionList failed", QString::fromUtf8(e.what()));
    }
}

void MoreHomeDialogState::openList(const QString &kind, int row) {
    QVariantList list;
    QString layoutType;
    if (kind == QLatin1String("language")) {
        list = languages();
        layoutType = QStringLiteral("ByLanguage");
    } else if (kind == QLatin1String("channel")) {
        list = channels();
        layoutType = QStringLiteral("ByChannel");
    } else if (kind == QLatin1String("genre")) {
        list = genres();
        layoutType = QStringLiteral("ByCategory");
    } else {
        // An unknown kind leaves before anything has changed, so the sheet stays open.
        return;
    }
    if (row < 0 || row >= list.size()) return;
    const QVariantMap item = list.at(row).toMap();
    closeSheet();
    Holders::videoByID()->setLoading();
    const QVariantMap args{{QStringLiteral("title"), item.value(QStringLiteral("name"))},
                           {QStringLiteral("layoutType"), layoutType},
                           {QStringLiteral("itemId"), item.value(QStringLiteral("id"))}};
    // The arguments are a parameter, not a capture: the lambda is a temporary that is gone when
    // the coroutine resumes, while parameters are kept in the coroutine's own frame.
    core::spawn([](QVariantMap args) -> QCoro::Task<> {
        co_await Navigator::instance().push(QStringLiteral("ContentByID"), args, Navigator::Transition::None);
    }(args), "MoreHomeDialog openList");
}
