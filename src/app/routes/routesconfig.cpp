/*
 * Turns an address and its optional navigation extra into a Target: the page to show, its
 * arguments and a loadsTypes flag. match() refuses unreadable addresses, cuts off query and
 * fragment, decodes the path into segments and tries the table's patterns in order. The matching
 * entry's builder receives the captured parameters, the extra and the undecoded path, and returns
 * its page or an error page. An address that cannot be opened therefore comes back as a Target
 * with an explanation. The table is constant; the object's own route list copies its paths and
 * names for lookups.
 */
#include "routes/routesconfig.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <limits>

namespace {
using Target = RoutesConfig::Target;
using Params = QHash<QString, QString>;

// The extra value of a navigation, sorted by kind once so the builders only ask.
class Extra {
public:
    // Only the exact types QString and QVariantMap are recognised, with no conversion; a number or
    // a list becomes Other, which counts as present but gives no values. An empty text or an empty
    // map still keeps its kind, so it satisfies a route that asks for one.
    explicit Extra(const QVariant &value) {
        if (!value.isValid() || value.isNull()) return;
        if (value.metaType() == QMetaType::fromType<QString>()) {
            m_kind = Kind::Text;
            m_text = value.toString();
        } else if (value.metaType() == QMetaType::fromType<QVariantMap>()) {
            m_kind = Kind::Map;
            m_map = value.toMap();
        } else {
            m_kind = Kind::Other;
        }
    }
    bool present() const { return m_kind != Kind::None; }
    bool isText() const { return m_kind == Kind::Text; }
    bool isMap() const { return m_kind == Kind::Map; }
    const QString &text() const { return m_text; }
    // A map value as text: texts as they are, whole numbers in decimal; anything else (and
    // anything when the extra is no map) counts as absent.
    std::optional<QString> value(const char *key) const {
        // A missing key yields an invalid QVariant, which ends in the default case like a bool, a
        // double or a nested map.
        if (!isMap()) return std::nullopt;
        const QVariant v = m_map.value(QLatin1String(key));
        switch (v.typeId()) {
        case QMetaType::QString: return v.toString();
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong: return v.toString();
        default: return std::nullopt;
        }
    }
    QString valueOrEmpty(const char *key) const { return value(key).value_or(QString()); }

private:
    enum class Kind { None, Text, Map, Other };
    Kind m_kind = Kind::None;
    QString m_text;
    QVariantMap m_map;
};

// Longest run of digits read as a number; 18 digits always fit a qint64.
constexpr int kMaxDigits = 18;

// Accepts ASCII digits only, so no sign, space or digit of another script. The length check keeps
// a later toLongLong from overflowing: the largest accepted text, eighteen nines, is below the
// qint64 limit of about 9.2e18.
bool allDigits(const QString &text) {
    if (text.isEmpty() || text.size() > kMaxDigits) return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

QString shown(const QString &location) {
    constexpr int kShown = 120;
    return location.size() > kShown ? location.left(kShown) + QStringLiteral("…") : location;
}

// The pages hold their ids as 32-bit numbers: a larger one would wrap round to another title.
bool fitsPage(qint64 value) {
    return value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
}

// Detail and episode addresses come from share links: anything that is not a number reads as 0.
// A number the pages cannot hold is no title at all: nothing when it does not fit.
std::optional<qint64> lenientNumber(const QString &text) {
    // Examples: "-5" gives -5, "+7" gives 7, and "abc", "+" or an empty text gives 0. "3000000000"
    // passes the digit tests but exceeds 2147483647, so it gives nothing, as does a run of 19
    // digits.
    QString digits = text;
    bool negative = false;
    if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))) {
        negative = digits.front() == QLatin1Char('-');
        digits.remove(0, 1);
    }
    // This test has to come before allDigits, which also fails on over-long numbers: other text
    // must become 0, whereas too many digits must become nothing.
    if (digits.isEmpty() || !std::all_of(digits.cbegin(), digits.cend(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        }))
        return 0;
    if (!allDigits(digits)) return std::nullopt;  // more digits than any id has
    const qint64 value = negative ? -digits.toLongLong() : digits.toLongLong();
    if (!fitsPage(value)) return std::nullopt;
    return value;
}

// The lenient numbers of a detail or episode address; the first one out of range gives the error
// text.
struct LenientNumbers {
    // A reference, so the parameters must outlive this helper; the builders use it only as a local
    // within one call.
    const Params &params;
    QString error;
    // Returns 0 in place of a bad number and lets the reading go on, so a builder must test error
    // after its last read and before it uses the numbers.
    qint64 operator()(const char *name) {
        const QString text = params.value(QLatin1String(name));
        const std::optional<qint64> value = lenientNumber(text);
        if (value) return *value;
        if (error.isEmpty())
            error = QStringLiteral("\"%1\" is not a valid %2 in this address.").arg(shown(text), QLatin1String(name));
        return 0;
    }
};

// The strict numbers of the list addresses; the first bad one gives the error text.
struct StrictNumbers {
    const Params &params;
    QString error;
    // Unlike in the lenient version, an empty text, "abc" and "-5" are all errors here. allDigits
    // runs first, so toLongLong only sees text it can convert; "2147483648" then fails in
    // fitsPage.
    qint64 operator()(const char *name) {
        const QString text = params.value(QLatin1String(name));
        if (!allDigits(text) || !fitsPage(text.toLongLong())) {
            if (error.isEmpty())
                error = QStringLiteral("\"%1\" is not a valid %2 in this address.")
                            .arg(shown(text), QLatin1String(name));
            return 0;
        }
        return text.toLongLong();
    }
};

// An address refused for what it lacks or names, which the error page words as such rather than
// as an address that does not exist.
Target refused(const QString &text, const char *kind) {
    Target target = RoutesConfig::errorPage(text);
    target.args.insert(QStringLiteral("kind"), QString::fromLatin1(kind));
    return target;
}
// A real page that opens only from the page leading to it.
Target needsText(const QString &path) {
    return refused(QStringLiteral("The page %1 cannot be opened without the page it was opened from.").arg(path),
                   "opener");
}
Target needsMap(const QString &path) {
    return refused(QStringLiteral("The page %1 cannot be opened without its navigation data.").arg(path), "opener");
}
// A title's address whose ids name no title the pages can hold.
Target noTitle(const QString &text) { return refused(text, "title"); }

Target page(const char *name, QVariantMap args = {}, bool loadsTypes = false) {
    return Target{QString::fromLatin1(name), std::move(args), loadsTypes};
}

// A page that takes no arguments and only needs to know that it was opened from somewhere.
Target textPage(const char *name, const Extra &extra, const QString &path) {
    return extra.isText() ? page(name) : needsText(path);
}

// Serves both episode patterns. Without the fourth number subVideoType is not looked up but set to
// 0. The order of the reads decides which number is reported when several do not fit: videoid
// first, although it comes third in the address.
Target episodes(const Params &p, const Extra &extra, bool withSub) {
    LenientNumbers number{p, {}};
    const qint64 videoId = number("videoid");
    const qint64 subVideoType = withSub ? number("subvideotype") : 0;
    const qint64 videoType = number("videotype");
    const qint64 typeId = number("typeid");
    if (!number.error.isEmpty()) return noTitle(number.error);
    return page("WebClipsEpisodes",
                {{QStringLiteral("pageType"), QStringLiteral("episodes")},
                 {QStringLiteral("prevPage"), extra.valueOrEmpty("newpage")},
                 {QStringLiteral("videoId"), videoId},
                 {QStringLiteral("subVideoType"), subVideoType},
                 {QStringLiteral("videoType"), videoType},
                 {QStringLiteral("typeId"), typeId}},
                true);
}

// For /details/5/9/42/2 the video type is 5, the type id 9, the video id 42 and the sub type 2, so
// the show page opens with the key "42592". /details/5/9/42 has no sub type and opens the video
// page with the key "4259".
Target details(const Params &p, const Extra &extra, bool withSub) {
    LenientNumbers number{p, {}};
    const qint64 videoType = number("videotype");
    const qint64 typeId = number("typeid");
    const qint64 videoId = number("videoid");
    const qint64 subVideoType = withSub ? number("subvideotype") : 0;
    if (!number.error.isEmpty()) return noTitle(number.error);
    // Short series (5, 6, 7) of sub type 2 are shows too; without the sub type only type 2 is.
    const bool show =
        videoType == 2 || (withSub && subVideoType == 2 && videoType >= 5 && videoType <= 7);
    // The page is keyed by its ids, so other ids build a fresh page.
    QString key = QString::number(videoId) + QString::number(videoType) + QString::number(typeId);
    if (withSub) key += QString::number(subVideoType);
    return page(show ? "WebContentShowDetails" : "WebContentVideoDetails",
                {{QStringLiteral("pageType"), QStringLiteral("details")},
                 {QStringLiteral("prevPage"), extra.valueOrEmpty("newpage")},
                 {QStringLiteral("reqData"), QStringLiteral("deeplink")},
                 {QStringLiteral("videoId"), videoId},
                 {QStringLiteral("subVideoType"), subVideoType},
                 {QStringLiteral("videoType"), videoType},
                 {QStringLiteral("typeId"), typeId},
                 {QStringLiteral("pageKey"), key}},
                true);
}

// Shared by /continuewatch and the related routes. The word becomes pageType; the title and
// previous page are read from the extra's map, so with a text extra or none both are empty.
Target viewAll(const char *word, const Extra &extra, qint64 itemId, qint64 subVideoType,
               qint64 videoType, qint64 typeId, bool loadsTypes) {
    return page("WebViewAll",
                {{QStringLiteral("title"), extra.valueOrEmpty("title")},
                 {QStringLiteral("pageType"), QString::fromLatin1(word)},
                 {QStringLiteral("prevPage"), extra.valueOrEmpty("newpage")},
                 {QStringLiteral("itemId"), itemId},
                 {QStringLiteral("subVideoType"), subVideoType},
                 {QStringLiteral("videoType"), videoType},
                 {QStringLiteral("typeId"), typeId}},
                loadsTypes);
}

// Strict numbers apply here: /related/12/3/x is refused because its videotype is not a number,
// where a details address would read the x as 0. The refusal is a plain error page without a kind.
Target related(const Params &p, const Extra &extra, bool withSub) {
    StrictNumbers number{p, {}};
    const qint64 itemId = number("itemid");
    const qint64 typeId = number("typeid");
    const qint64 videoType = number("videotype");
    const qint64 subVideoType = withSub ? number("subvideotype") : 0;
    if (!number.error.isEmpty()) return RoutesConfig::errorPage(number.error);
    Target target = viewAll("related", extra, itemId, subVideoType, videoType, typeId, true);
    // The address names the title whose related titles are listed: typed in or reopened from
    // the history without its extra, it still lists them under their heading.
    if (target.args.value(QStringLiteral("title")).toString().isEmpty())
        target.args.insert(QStringLiteral("title"), QStringLiteral("customer_also_watch"));
    return target;
}

// Serves the four list routes with a single number. /bycast/12 without an extra gives itemId 12,
// an empty title and the layout type "ByCast"; a non-empty layouttype from the opener would win.
Target videosById(const char *word, const char *layout, const Params &p, const Extra &extra) {
    StrictNumbers number{p, {}};
    const qint64 itemId = number("itemid");
    if (!number.error.isEmpty()) return RoutesConfig::errorPage(number.error);
    // The list's kind is in the address too: without the opener's map it is read from there.
    QString layoutType = extra.valueOrEmpty("layouttype");
    if (layoutType.isEmpty()) layoutType = QString::fromLatin1(layout);
    return page("WebVideosByID",
                {{QStringLiteral("pageType"), QString::fromLatin1(word)},
                 {QStringLiteral("prevPage"), extra.valueOrEmpty("newpage")},
                 {QStringLiteral("title"), extra.valueOrEmpty("title")},
                 {QStringLiteral("layoutType"), layoutType},
                 {QStringLiteral("itemId"), itemId}},
                true);
}

// The address part itemid becomes the argument sectionId. Title and screen layout have no
// fallback: when the address comes without a map, they reach the page empty.
Target sections(const Params &p, const Extra &extra) {
    StrictNumbers number{p, {}};
    const qint64 itemId = number("itemid");
    const qint64 videoType = number("videotype");
    if (!number.error.isEmpty()) return RoutesConfig::errorPage(number.error);
    return page("WebSectionViewAll",
                {{QStringLiteral("sectionId"), itemId},
                 {QStringLiteral("videoType"), videoType},
                 {QStringLiteral("title"), extra.valueOrEmpty("title")},
                 {QStringLiteral("screenLayout"), extra.valueOrEmpty("screenlayout")},
                 {QStringLiteral("pageType"), QStringLiteral("sections")},
                 {QStringLiteral("prevPage"), extra.valueOrEmpty("newpage")}},
                true);
}

// Needs a map, but no particular key in it: a missing key gives an empty text. The arguments are
// all texts, so an item id given as the whole number 12 arrives as "12".
Target payment(const Extra &extra, const QString &path) {
    if (!extra.isMap()) return needsMap(path);
    return page("AllPayment", {{QStringLiteral("payType"), extra.valueOrEmpty("paytype")},
                               {QStringLiteral("producerId"), extra.valueOrEmpty("producerid")},
                               {QStringLiteral("itemId"), extra.valueOrEmpty("itemid")},
                               {QStringLiteral("price"), extra.valueOrEmpty("price")},
                               {QStringLiteral("title"), extra.valueOrEmpty("title")},
                               {QStringLiteral("typeId"), extra.valueOrEmpty("typeid")},
                               {QStringLiteral("videoType"), extra.valueOrEmpty("videotype")},
                               {QStringLiteral("subVideoType"), extra.valueOrEmpty("subvideotype")},
                               {QStringLiteral("productPackage"), extra.valueOrEmpty("productpackage")},
                               // A checkout that came back from the payment page resumes its order.
                               {QStringLiteral("resumeOrderId"), extra.valueOrEmpty("resumeorderid")}});
}

// A text route whose page takes its own word and the opener's word.
Target wordPage(const char *name, const char *word, const Extra &extra, const QString &path,
                bool withPrev, bool withReqData) {
    if (!extra.isText()) return needsText(path);
    QVariantMap args{{QStringLiteral("pageType"), QString::fromLatin1(word)}};
    if (withPrev) args.insert(QStringLiteral("prevPage"), extra.text());
    if (withReqData) args.insert(QStringLiteral("reqData"), QString());
    return page(name, std::move(args));
}

using Builder = Target (*)(const Params &, const Extra &, const QString &path);

// build is a plain function pointer, so the lambdas in the table cannot capture anything; what
// they need must come in as arguments. An empty name marks a route that pathOf cannot find.
struct Entry {
    const char *path;
    const char *name;
    Builder build;
};

// Table order is match order: the first route whose pattern matches the whole path wins.
const std::array<Entry, 33> kTable{{
    {"/", "home", [](const Params &, const Extra &, const QString &) { return page("Splash"); }},
    {"/search", "search",
     [](const Params &, const Extra &e, const QString &path) {
         if (!e.isText()) return needsText(path);
         return page("Find", {{QStringLiteral("fromPage"), e.text()}});
     }},
    {"/store", "store",
     [](const Params &, const Extra &e, const QString &path) {
         // Any extra will do here, a map as well as a text, unlike on the routes built by
         // textPage.
         return e.present() ? page("RentStore", {{QStringLiteral("addressPage"), true}}) : needsText(path);
     }},
    {"/watchlist", "watchlist",
     [](const Params &, const Extra &e, const QString &path) {
         return e.present() ? page("MyWatchlist") : needsText(path);
     }},
    {"/episodes/:videotype/:typeid/:videoid/:subvideotype", "",
     [](const Params &p, const Extra &e, const QString &) { return episodes(p, e, true); }},
    {"/episodes/:videotype/:typeid/:videoid", "",
     [](const Params &p, const Extra &e, const QString &) { return episodes(p, e, false); }},
    {"/details/:videotype/:typeid/:videoid/:subvideotype", "",
     [](const Params &p, const Extra &e, const QString &) { return details(p, e, true); }},
    {"/details/:videotype/:typeid/:videoid", "",
     [](const Params &p, const Extra &e, const QString &) { return details(p, e, false); }},
    {"/related", "",
     [](const Params &, const Extra &e, const QString &) {
         // Plain /related carries no ids, so zeros are passed, and it does not get the fallback
         // heading that related() adds.
         return viewAll("related", e, 0, 0, 0, 0, true);
     }},
    {"/player", "player",
     [](const Params &, const Extra &, const QString &) {
         // The address is known but is always answered with this explanation, which says more than
         // the general text for an unknown address.
         return RoutesConfig::errorPage(
             QStringLiteral("The player cannot be opened by its address; open a title first."));
     }},
    {"/sections/:itemid/:videotype", "sections",
     [](const Params &p, const Extra &e, const QString &) { return sections(p, e); }},
    {"/bycategory/:itemid", "bycategory",
     [](const Params &p, const Extra &e, const QString &) { return videosById("bycategory", "ByCategory", p, e); }},
    {"/bylanguage/:itemid", "bylanguage",
     [](const Params &p, const Extra &e, const QString &) { return videosById("bylanguage", "ByLanguage", p, e); }},
    {"/bychannel/:itemid", "bychannel",
     [](const Params &p, const Extra &e, const QString &) { return videosById("bychannel", "ByChannel", p, e); }},
    {"/bycast/:itemid", "bycast",
     [](const Params &p, const Extra &e, const QString &) { return videosById("bycast", "ByCast", p, e); }},
    {"/related/:itemid/:typeid/:videotype/:subvideotype", "",
     [](const Params &p, const Extra &e, const QString &) { return related(p, e, true); }},
    {"/related/:itemid/:typeid/:videotype", "",
     [](const Params &p, const Extra &e, const QString &) { return related(p, e, false); }},
    {"/continuewatch", "continuewatch",
     [](const Params &, const Extra &e, const QString &path) {
         if (!e.isMap()) return needsMap(path);
         return viewAll("continuewatch", e, 0, 0, 0, 0, false);
     }},
    {"/commanpages", "commanpages",
     [](const Params &, const Extra &e, const QString &path) {
         if (!e.isMap()) return needsMap(path);
         return page("AboutPrivacyTerms", {{QStringLiteral("title"), e.valueOrEmpty("title")},
                                           {QStringLiteral("url"), e.valueOrEmpty("url")}});
     }},
    {"/avatar", "avatar",
     [](const Params &, const Extra &e, const QString &path) { return textPage("ProfileAvatar", e, path); }},
    {"/profile", "profile",
     [](const Params &, const Extra &e, const QString &path) { return textPage("Profile", e, path); }},
    {"/myspace", "myspace",
     [](const Params &, const Extra &e, const QString &path) { return textPage("MySpace", e, path); }},
    {"/settings", "settings",
     [](const Params &, const Extra &e, const QString &path) { return textPage("Settings", e, path); }},
    {"/editprofile", "editprofile",
     [](const Params &, const Extra &e, const QString &path) { return textPage("ProfileEdit", e, path); }},
    {"/tvactivate", "tvactivate",
     [](const Params &, const Extra &e, const QString &path) {
         return wordPage("ActiveTV", "tvactivate", e, path, true, true);
     }},
    {"/subscription", "subscription",
     [](const Params &, const Extra &e, const QString &path) {
         return wordPage("Subscription", "subscription", e, path, false, false);
     }},
    {"/subscribed", "subscribed",
     [](const Params &, const Extra &e, const QString &path) {
         return wordPage("MySubscribedPlan", "subscribed", e, path, false, false);
     }},
    {"/contactus", "contactus",
     [](const Params &, const Extra &e, const QString &path) {
         return wordPage("ContactUs", "contactus", e, path, true, false);
     }},
    {"/payment", "payment",
     [](const Params &, const Extra &e, const QString &path) { return payment(e, path); }},
    {"/history", "history",
     [](const Params &, const Extra &e, const QString &path) {
         return wordPage("SubscriptionHistory", "history", e, path, true, true);
     }},
    {"/purchase", "purchase",
     [](const Params &, const Extra &e, const QString &path) {
         return wordPage("MyPurchaselist", "purchase", e, path, false, false);
     }},
    {"/paymentsuccess", "paymentsuccess",
     [](const Params &, const Extra &, const QString &) { return page("SuccessPage"); }},
    {"/paymentcancel", "paymentcancel",
     [](const Params &, const Extra &, const QString &) { return page("CancelPage"); }},
}};

// Drops empty parts, so "/" becomes an empty list. segmentsOf returns the same for the root
// address, and that is how the home route matches.
QStringList patternSegments(const char *path) {
    return QString::fromLatin1(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// The decoded segments of an address's path; nothing when the address cannot be read.
std::optional<QStringList> segmentsOf(const QString &path) {
    // Needs its own case: splitting the empty rest would give one empty segment, which the home
    // route's empty pattern does not match.
    if (path == QLatin1String("/")) return QStringList{};
    QStringList segments;
    // Empty parts are kept, in contrast to patternSegments, so "/search/" has two segments and
    // does not match "/search".
    const QStringList raw = path.mid(1).split(QLatin1Char('/'));
    for (const QString &part : raw) {
        // Decoding follows the split, so an encoded slash stays inside its segment instead of
        // creating a new one.
        const QByteArray bytes = QByteArray::fromPercentEncoding(part.toUtf8());
        // Stateless makes a sequence cut off at the end of a segment an error rather than a state
        // waiting for more bytes.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The conversion to QString is what runs the decoder, so hasError has to be asked after
        // it.
        const QString segment = decoder(bytes);
        if (decoder.hasError()) return std::nullopt;
        // Checked after decoding, so that an encoded line break such as %0A is caught as well.
        for (const QChar c : segment)
            if (c.category() == QChar::Other_Control) return std::nullopt;
        segments << segment;
    }
    return segments;
}

// Fixed parts must be equal, case included; a part starting with ":" captures its segment under
// the name after the colon. "/bycast/:itemid" against "/bycast/12" gives itemid = "12". Builders
// ask for these names literally, so a name changed in a pattern must be changed in its builder
// too: a lookup that finds nothing yields an empty text.
std::optional<Params> matchPattern(const QStringList &pattern, const QStringList &segments) {
    // The counts must agree, which keeps the variants with and without a sub type apart whatever
    // their order in the table.
    if (pattern.size() != segments.size()) return std::nullopt;
    Params params;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QString &want = pattern[i];
        const QString &have = segments[i];
        if (want.startsWith(QLatin1Char(':'))) {
            // "/bycast/" gets this far with an empty second segment. A slash in a segment can only
            // come from an encoded one, since the path was split at the others.
            if (have.isEmpty() || have.contains(QLatin1Char('/'))) return std::nullopt;
            params.insert(want.mid(1), have);
        } else if (want != have) {
            return std::nullopt;
        }
    }
    return params;
}
}  // namespace

// Copies paths and names but not the builders; match() works from the table itself.
RoutesConfig::RoutesConfig() {
    m_routes.reserve(qsizetype(kTable.size()));
    for (const Entry &entry : kTable)
        m_routes.append(Route{QString::fromLatin1(entry.path), QString::fromLatin1(entry.name)});
}

QStringList RoutesConfig::knownPaths() const {
    QStringList paths;
    for (const Route &route : m_routes) paths << route.path;
    return paths;
}

RoutesConfig::Target RoutesConfig::errorPage(const QString &text) {
    return Target{QString::fromLatin1(kErrorPage), {{QStringLiteral("error"), text}}, false};
}

QString RoutesConfig::initialLocation(const QString &platformDefault) {
    return platformDefault.isEmpty() ? QStringLiteral("/") : platformDefault;
}

// Returns the pattern, not a finished address: "bycast" gives "/bycast/:itemid", with the id still
// to be filled in. Unnamed routes are stored with an empty name, so an empty request is turned
// away first; otherwise it would return the first episodes route.
std::optional<QString> RoutesConfig::pathOf(const QString &name) const {
    if (name.isEmpty()) return std::nullopt;
    for (const Route &route : m_routes)
        if (route.name == name) return route.path;
    return std::nullopt;
}

RoutesConfig::Target RoutesConfig::match(const QString &location, const QVariant &extra) const {
    // The length is checked first, so the steps below never work on more than kMaxLocationLength
    // characters.
    if (location.size() > kMaxLocationLength)
        return errorPage(QStringLiteral("The address is too long to be opened."));
    // Must precede the decoding: toUtf8 replaces a lone surrogate, so segmentsOf would no longer
    // notice the damage.
    if (!location.isValidUtf16())
        return errorPage(QStringLiteral("The address is not valid text."));
    // Only the path chooses the page.
    QString path = location.left(location.indexOf(QRegularExpression(QStringLiteral("[?#]"))));
    // Without a query or fragment indexOf gives -1, and left(-1) returns the whole text. An
    // address such as "?tab=1" leaves an empty path, which means the home page.
    if (path.isEmpty()) path = QStringLiteral("/");
    if (!path.startsWith(QLatin1Char('/')))
        return errorPage(QStringLiteral("The address %1 does not start with \"/\".").arg(shown(path)));
    const std::optional<QStringList> segments = segmentsOf(path);
    if (!segments) return errorPage(QStringLiteral("The address is not valid text."));

    const Extra value(extra);
    // The builder gets the path as written, before decoding, for its error texts. The first match
    // ends the search even if its builder returns an error page.
    for (const Entry &entry : kTable) {
        if (const auto params = matchPattern(patternSegments(entry.path), *segments))
            return entry.build(*params, value, path);
    }
    return errorPage(QStringLiteral("There is no page at the address %1.").arg(shown(path)));
}
