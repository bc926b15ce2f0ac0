/*
 * Turns catalogue entries and a Personal value into JSON records whose keys depend on the kind of
 * record asked for. contentDict() and episodeDict() first fill one wide object, then project()
 * copies out the keys that keysOf() gives for the Rec. contentRecord() joins both steps for
 * titles, while cast and season records are built directly. Media addresses come from Urls, which
 * puts its base in front of fixed path patterns. The shared state is the set of constant key
 * lists, filled at static initialisation.
 */
#include "items.h"

#include <cstdio>

namespace standin {

namespace {

// Keeps letters, digits and - _ . ~ and writes other bytes as % and two hex digits, so a space
// (32, hex 20) becomes %20 and a slash %2F, which keeps a caption within one path segment. The
// loop variable must stay unsigned: as a negative char, a UTF-8 byte would give a negative index
// into `hex`.
std::string percentEncode(const std::string &text) {
    static const char *hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char ch : text) {
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
            ch == '-' || ch == '_' || ch == '.' || ch == '~') {
            out += static_cast<char>(ch);
        } else {
            out += '%';
            out += hex[ch >> 4];
            out += hex[ch & 15];
        }
    }
    return out;
}

// The lists from here on decide which keys each record has. A key named in a list but not set by
// contentDict() or episodeDict() comes out as null, and a key set there but not listed is dropped,
// so a new field has to be added in both places.
const std::vector<const char *> kBanner = {
    "id", "type_id", "video_type", "sub_video_type", "channel_id", "producer_id", "category_id",
    "language_id", "cast_id", "name", "thumbnail", "landscape", "trailer_type", "trailer_url",
    "trailer_storage_type", "description", "release_date", "is_premium", "is_title", "is_comment",
    "is_like", "total_view", "total_like", "is_rent", "price", "rent_day", "rent_price_id",
    "android_product_package", "ios_product_package", "web_price_id", "status", "created_at",
    "updated_at", "is_buy", "rent_buy", "is_bookmark", "total_language", "category_name",
    "video_upload_type", "video_320", "video_480", "video_720", "video_1080", "storage_type",
    "video_extension", "video_duration", "subtitle_type", "subtitle_lang_1", "subtitle_1",
    "subtitle_lang_2", "subtitle_2", "subtitle_lang_3", "subtitle_3", "is_download"};

const std::vector<const char *> kDatum = {
    "id", "type_id", "video_type", "sub_video_type", "channel_id", "producer_id", "category_id",
    "language_id", "cast_id", "name", "thumbnail", "landscape", "description", "video_upload_type",
    "video_320", "video_480", "video_720", "video_1080", "video_extension", "video_duration",
    "trailer_type", "trailer_url", "subtitle_type", "subtitle_lang_1", "subtitle_1",
    "subtitle_lang_2", "subtitle_2", "subtitle_lang_3", "subtitle_3", "release_date",
    "is_premium", "is_title", "is_download", "total_view", "is_rent", "price", "rent_day",
    "rent_price_id", "android_product_package", "ios_product_package", "web_price_id", "status",
    "created_at", "updated_at", "is_buy", "rent_buy", "is_bookmark", "stop_time", "category_name",
    "image", "portrait_img", "landscape_img", "episode", "storage_type", "sort_order",
    "trailer_storage_type", "video_storage_type", "subtitle_storage_type"};

// The widest of the title lists: it takes the nested cast and season arrays and language_name,
// which the other lists leave out.
const std::vector<const char *> kDetail = {
    "id", "type_id", "video_type", "sub_video_type", "channel_id", "producer_id", "category_id",
    "language_id", "cast_id", "name", "storage_type", "thumbnail", "landscape",
    "trailer_storage_type", "trailer_type", "trailer_url", "description", "release_date",
    "is_premium", "is_title", "is_like", "is_comment", "total_like", "total_comment",
    "total_view", "is_rent", "price", "rent_day", "rent_price_id", "rent_expiry_date",
    "android_product_package", "ios_product_package", "web_price_id", "status", "created_at",
    "updated_at", "is_buy", "rent_buy", "is_bookmark", "is_user_like", "stop_time",
    "category_name", "language_name", "video_storage_type", "video_upload_type", "video_320",
    "video_480", "video_720", "video_1080", "video_extension", "video_duration",
    "subtitle_storage_type", "subtitle_type", "subtitle_lang_1", "subtitle_1", "subtitle_lang_2",
    "subtitle_2", "subtitle_lang_3", "subtitle_3", "is_download", "cast", "season"};

// Leaves out is_buy, rent_buy, is_bookmark and stop_time, so those values of a Personal don't
// reach a related title. total_view is still taken from it.
const std::vector<const char *> kRelated = {
    "id", "type_id", "video_type", "sub_video_type", "channel_id", "producer_id", "category_id",
    "language_id", "cast_id", "name", "thumbnail", "landscape", "trailer_type", "trailer_url",
    "description", "release_date", "is_premium", "is_title", "total_view", "is_rent", "price",
    "rent_day", "rent_price_id", "android_product_package", "ios_product_package",
    "web_price_id", "status", "created_at", "updated_at", "video_upload_type", "video_320",
    "video_480", "video_720", "video_1080", "video_extension", "video_duration", "subtitle_type",
    "subtitle_lang_1", "subtitle_1", "subtitle_lang_2", "subtitle_2", "subtitle_lang_3",
    "subtitle_3", "is_download"};

const std::vector<const char *> kWatchlist = {
    "id", "type_id", "video_type", "channel_id", "producer_id", "category_id", "language_id",
    "cast_id", "name", "thumbnail", "landscape", "description", "video_upload_type", "video_320",
    "video_480", "video_720", "video_1080", "video_extension", "video_duration", "trailer_type",
    "trailer_url", "subtitle_type", "subtitle_lang_1", "subtitle_1", "subtitle_lang_2",
    "subtitle_2", "subtitle_lang_3", "subtitle_3", "release_date", "is_premium", "is_title",
    "is_download", "total_view", "is_rent", "price", "rent_day", "rent_price_id",
    "android_product_package", "ios_product_package", "web_price_id", "status", "created_at",
    "updated_at", "is_buy", "rent_buy", "is_bookmark", "sub_video_type", "stop_time"};

// Works on a copy, so kWatchlist itself doesn't gain the two extra keys.
std::vector<const char *> continueWatchingKeys() {
    auto keys = kWatchlist;
    keys.push_back("category_name");
    keys.push_back("episode");
    return keys;
}
// Must stay below kWatchlist: objects in one source file are initialised in order of definition,
// and an earlier call would copy a vector not yet constructed.
const std::vector<const char *> kContinueWatching = continueWatchingKeys();

const std::vector<const char *> kSectionDetail = {
    "id", "type_id", "video_type", "channel_id", "producer_id", "category_id", "language_id",
    "cast_id", "name", "storage_type", "thumbnail", "landscape", "trailer_storage_type",
    "trailer_type", "trailer_url", "description", "release_date", "is_title", "is_comment",
    "is_like", "is_rent", "price", "rent_day", "total_view", "total_like", "status",
    "created_at", "updated_at", "rent_price_id", "android_product_package",
    "ios_product_package", "web_price_id", "is_buy", "rent_buy", "rent_expiry_date",
    "is_bookmark", "sub_video_type", "stop_time", "video_storage_type", "video_upload_type",
    "video_320", "video_480", "video_720", "video_1080", "video_extension", "video_duration",
    "subtitle_storage_type", "subtitle_type", "subtitle_lang_1", "subtitle_1", "subtitle_lang_2",
    "subtitle_2", "subtitle_lang_3", "subtitle_3", "is_premium", "is_download", "portrait_img",
    "landscape_img", "image", "sort_order"};

const std::vector<const char *> kSearch = {
    "id", "name", "image", "status", "created_at", "updated_at", "type_id", "video_type",
    "sub_video_type", "channel_id", "producer_id", "category_id", "language_id", "cast_id",
    "thumbnail", "landscape", "description", "video_upload_type", "video_320", "video_480",
    "video_720", "video_1080", "video_extension", "video_duration", "trailer_type",
    "trailer_url", "subtitle_type", "subtitle_lang_1", "subtitle_1", "subtitle_lang_2",
    "subtitle_2", "subtitle_lang_3", "subtitle_3", "release_date", "is_premium", "is_title",
    "is_download", "total_view", "is_rent", "price", "rent_day", "rent_price_id",
    "android_product_package", "ios_product_package", "web_price_id", "portrait_img",
    "landscape_img"};

// Carries rent_expiry_date but not is_buy, rent_buy or is_bookmark.
const std::vector<const char *> kRent = {
    "id", "type_id", "video_type", "sub_video_type", "channel_id", "producer_id", "category_id",
    "language_id", "cast_id", "name", "thumbnail", "landscape", "description",
    "video_upload_type", "video_320", "video_480", "video_720", "video_1080", "video_extension",
    "video_duration", "trailer_type", "trailer_url", "subtitle_type", "subtitle_lang_1",
    "subtitle_1", "subtitle_lang_2", "subtitle_2", "subtitle_lang_3", "subtitle_3",
    "release_date", "is_premium", "is_title", "is_download", "total_view", "is_rent", "price",
    "rent_day", "rent_price_id", "rent_expiry_date", "android_product_package",
    "ios_product_package", "web_price_id", "status", "created_at", "updated_at"};

// Has no video_320 to video_1080, so the video address in a clip record is its trailer_url.
const std::vector<const char *> kClip = {
    "id", "type_id", "video_type", "producer_id", "category_id", "language_id", "cast_id",
    "name", "storage_type", "thumbnail", "trailer_storage_type", "trailer_type", "trailer_url",
    "description", "is_title", "is_comment", "is_like", "total_view", "total_like",
    "total_comment", "status", "created_at", "updated_at", "is_buy", "is_bookmark",
    "is_user_like", "category_name"};

const std::vector<const char *> kEpisode = {
    "id", "show_id", "season_id", "name", "storage_type", "thumbnail", "landscape",
    "description", "video_storage_type", "video_upload_type", "video_320", "video_480",
    "video_720", "video_1080", "video_extension", "video_duration", "subtitle_storage_type",
    "subtitle_type", "subtitle_lang_1", "subtitle_1", "subtitle_lang_2", "subtitle_2",
    "subtitle_lang_3", "subtitle_3", "is_premium", "is_title", "is_download", "total_view",
    "sortable", "status", "created_at", "updated_at"};

// Unlike kEpisode, this one carries the viewer's state: stop_time, is_buy and rent_buy, along with
// the owning title's is_rent.
const std::vector<const char *> kSeasonEpisode = {
    "id", "show_id", "season_id", "name", "thumbnail", "landscape", "description",
    "video_upload_type", "video_320", "video_480", "video_720", "video_1080", "video_extension",
    "video_duration", "stop_time", "subtitle_type", "subtitle_lang_1", "subtitle_1",
    "subtitle_lang_2", "subtitle_2", "subtitle_lang_3", "subtitle_3", "is_premium", "is_title",
    "is_download", "total_view", "sortable", "status", "created_at", "updated_at", "is_buy",
    "is_rent", "rent_buy"};

// Lists video_320 as its one quality and calls the position sort_order, where the other episode
// lists say sortable.
const std::vector<const char *> kClipEpisode = {
    "id", "show_id", "season_id", "name", "storage_type", "thumbnail", "description",
    "video_storage_type", "video_upload_type", "video_320", "video_duration", "is_premium",
    "is_title", "is_comment", "is_like", "total_view", "total_like", "sort_order", "status",
    "created_at", "updated_at", "is_buy", "is_user_like"};

// Sets the four quality addresses and the extension in each branch, so a record has empty text
// rather than null where there is no file. The test for playable comes first and wins over live. A
// live title has its stream in video_320 alone.
void putVideoFiles(Json &d, const Urls &urls, bool live, bool playable) {
    if (!playable) {
        for (const char *k : {"video_320", "video_480", "video_720", "video_1080"}) d[k] = "";
        d["video_extension"] = "";
        return;
    }
    if (live) {
        d["video_320"] = urls.hls();
        d["video_480"] = "";
        d["video_720"] = "";
        d["video_1080"] = "";
        d["video_extension"] = ".m3u8";
        return;
    }
    d["video_320"] = urls.video(320);
    d["video_480"] = urls.video(480);
    d["video_720"] = urls.video(720);
    d["video_1080"] = urls.video(1080);
    d["video_extension"] = ".mp4";
}

// The four quality addresses of a title hosted elsewhere (or on an embed page).
void putAddresses(Json &d, const Urls &urls, const std::vector<std::string> &addresses) {
    // Has to run after putVideoFiles(), whose addresses and extension it overwrites. Addresses are
    // matched to keys by position: with two entries, video_320 and video_480 are filled while the
    // 720 and 1080 keys become empty. Entries past the fourth are ignored.
    const char *keys[] = {"video_320", "video_480", "video_720", "video_1080"};
    for (size_t i = 0; i < std::size(keys); ++i) {
        std::string address = i < addresses.size() ? addresses[i] : std::string();
        // Replaces each "{base}", 6 characters long, searching again from the start after each
        // replacement. The base itself must therefore not contain that marker, or the loop would
        // not end.
        for (size_t at; (at = address.find("{base}")) != std::string::npos;) address.replace(at, 6, urls.base());
        d[keys[i]] = address;
    }
    d["video_extension"] = "";
}

// Sets all the subtitle keys in both cases, so a title without subtitles gives empty text and not
// null. The third language slot is empty either way.
void putSubtitles(Json &d, const Urls &urls, bool any) {
    d["subtitle_type"] = any ? "server_file" : "";
    d["subtitle_lang_1"] = any ? "English" : "";
    d["subtitle_1"] = any ? urls.subtitle("en") : "";
    d["subtitle_lang_2"] = any ? "Spanish" : "";
    d["subtitle_2"] = any ? urls.subtitle("es") : "";
    d["subtitle_lang_3"] = "";
    d["subtitle_3"] = "";
}

}  // namespace

// The caption is encoded here, so callers pass plain text. Size 360 by 540, seed 7 and caption
// "Night Sky" give /media/image/360x540/7/Night%20Sky.png after the base.
std::string Urls::image(int width, int height, int seed, const std::string &caption) const {
    return base_ + "/media/image/" + std::to_string(width) + "x" + std::to_string(height) + "/" +
           std::to_string(seed) + "/" + percentEncode(caption) + ".png";
}
std::string Urls::video(int quality) const {
    return base_ + "/media/video/" + std::to_string(quality) + ".mp4";
}
std::string Urls::hls() const { return base_ + "/media/hls/index.m3u8"; }
std::string Urls::subtitle(const std::string &lang) const {
    return base_ + "/media/subtitle/" + lang + ".srt";
}
// The title's id serves as the seed, so a title gets the same address each time as long as its
// name stays the same.
std::string Urls::portrait(const Content &c) const { return image(360, 540, c.id, c.name); }
std::string Urls::landscape(const Content &c) const { return image(640, 360, c.id, c.name); }

// The returned reference points to a list that lives as long as the program, so callers may keep
// it without copying. A new Rec value needs its own case here.
const std::vector<const char *> &keysOf(Rec rec) {
    switch (rec) {
    case Rec::Banner: return kBanner;
    case Rec::SectionDatum: return kDatum;
    case Rec::Detail: return kDetail;
    case Rec::Related: return kRelated;
    case Rec::Watchlist: return kWatchlist;
    case Rec::ContinueWatching: return kContinueWatching;
    case Rec::SectionDetail: return kSectionDetail;
    case Rec::Search: return kSearch;
    case Rec::Rent: return kRent;
    case Rec::Clip: return kClip;
    case Rec::Episode: return kEpisode;
    case Rec::SeasonEpisode: return kSeasonEpisode;
    case Rec::ClipEpisode: return kClipEpisode;
    }
    // Reached only with a value outside the cases above; the related list then serves as the
    // fallback.
    return kRelated;
}

// Ids 3 and 7 give "3,7", and an empty list gives empty text. Order and duplicates are kept.
std::string joinIds(const std::vector<int> &ids) {
    std::string out;
    for (int id : ids) {
        if (!out.empty()) out += ",";
        out += std::to_string(id);
    }
    return out;
}

// Fills more keys than any single episode list uses; callers pass the result through project().
// `show` is the title that owns the episode and supplies what an Episode doesn't hold itself, such
// as whether it can be rented.
Json episodeDict(const Urls &urls, const Episode &e, const Content &show, const Personal &p) {
    Json d;
    d["id"] = e.id;
    d["show_id"] = e.showId;
    d["season_id"] = e.seasonId;
    d["name"] = e.name;
    d["storage_type"] = 1;
    d["thumbnail"] = urls.image(360, 540, e.id, e.name);
    d["landscape"] = urls.image(640, 360, e.id, e.name);
    d["description"] = e.description;
    d["video_storage_type"] = 1;
    d["video_upload_type"] = "server_video";
    putVideoFiles(d, urls, false, true);
    d["video_duration"] = e.durationMs;
    d["subtitle_storage_type"] = 1;
    // Subtitles, like is_download below, depend on the owner's kind: episodes of a Kind::Show get
    // them, those of a short series held as a Video don't.
    putSubtitles(d, urls, show.kind == Kind::Show);
    d["is_premium"] = e.premium ? 1 : 0;
    d["is_title"] = 1;
    d["is_download"] = show.kind == Kind::Show ? 1 : 0;
    d["total_view"] = p.totalView;
    d["sortable"] = e.sortable;
    // The same position under a second name, because kClipEpisode reads sort_order while kEpisode
    // and kSeasonEpisode read sortable.
    d["sort_order"] = e.sortable;
    d["status"] = 1;
    d["created_at"] = seedTime(e.id);
    d["updated_at"] = seedTime(e.id + 1);
    d["stop_time"] = p.stopTime;
    d["is_buy"] = p.isBuy;
    d["is_rent"] = show.rent ? 1 : 0;
    d["rent_buy"] = p.rentBuy;
    d["is_comment"] = 1;
    d["is_like"] = 1;
    d["total_like"] = p.totalLike;
    d["is_user_like"] = p.isUserLike;
    return d;
}

// Fills the wide object for a video, show or clip. Order matters where a later step overrides an
// earlier one: the trailer defaults come before the title's own trailer, and the standard files
// before its own addresses.
Json contentDict(const Catalog &cat, const Urls &urls, const Content &c, const Personal &p) {
    const bool clip = c.kind == Kind::Clip;
    // A Video with subVideoType 2 is treated like a show: its episodes hold the files, so the
    // title itself gets empty addresses and no subtitles.
    const bool show = c.kind == Kind::Show || (c.kind == Kind::Video && c.subVideoType == 2);
    Json d;
    d["id"] = c.id;
    d["type_id"] = c.typeId;
    d["video_type"] = c.videoType;
    d["sub_video_type"] = c.subVideoType;
    d["channel_id"] = c.channelId;
    d["producer_id"] = c.producerId;
    d["category_id"] = joinIds(c.categories);
    d["language_id"] = joinIds(c.languages);
    d["cast_id"] = joinIds(c.cast);
    d["name"] = c.name;
    d["thumbnail"] = urls.portrait(c);
    d["landscape"] = urls.landscape(c);
    d["description"] = c.description;
    d["release_date"] = c.releaseDate;
    d["trailer_type"] = "server_video";
    // The default trailer is the 480 file for a clip that isn't live and the 320 file otherwise.
    d["trailer_url"] = c.live ? urls.video(320) : urls.video(clip ? 480 : 320);
    // A non-empty trailerType replaces type and address together. With an empty one, trailerUrl
    // isn't read at all.
    if (!c.trailerType.empty()) {
        std::string address = c.trailerUrl;
        for (size_t at; (at = address.find("{base}")) != std::string::npos;) address.replace(at, 6, urls.base());
        d["trailer_type"] = c.trailerType;
        d["trailer_url"] = address;
    }
    d["video_upload_type"] = c.uploadType;
    putVideoFiles(d, urls, c.live, !show);
    // Applies to any title with addresses of its own, even a show or a live title, and then clears
    // the extension too.
    if (!c.addresses.empty()) putAddresses(d, urls, c.addresses);
    d["video_duration"] = c.durationMs;
    putSubtitles(d, urls, !clip && !show && !c.live);
    d["is_premium"] = c.premium ? 1 : 0;
    d["is_title"] = c.isTitle ? 1 : 0;
    // The catalogue's download flag counts only for titles that are neither clips nor live.
    d["is_download"] = (c.download && !clip && !c.live) ? 1 : 0;
    d["is_rent"] = c.rent ? 1 : 0;
    d["total_view"] = p.totalView;
    d["price"] = c.price;
    d["rent_day"] = c.rentDay;
    // The store ids are derived from the title's id and exist only for rentals: rental 12 gets
    // rent_price_id 12 and web_price_id "price_rent_12", while other titles get 0 and empty text.
    // Changing an id therefore changes its store ids as well.
    d["rent_price_id"] = c.rent ? c.id : 0;
    d["android_product_package"] = c.rent ? "com.velmora.rent." + std::to_string(c.id) : "";
    d["ios_product_package"] = c.rent ? "com.velmora.rent." + std::to_string(c.id) : "";
    d["web_price_id"] = c.rent ? "price_rent_" + std::to_string(c.id) : "";
    d["status"] = 1;
    d["created_at"] = seedTime(c.id);
    d["updated_at"] = seedTime(c.id + 3);
    d["is_buy"] = p.isBuy;
    d["rent_buy"] = p.rentBuy;
    d["is_bookmark"] = p.isBookmark;
    d["stop_time"] = p.stopTime;
    d["category_name"] = cat.genreNames(c);
    // image and portrait_img repeat the thumbnail address, and landscape_img repeats landscape,
    // because some key lists ask for the same picture under several names.
    d["image"] = urls.portrait(c);
    d["portrait_img"] = urls.portrait(c);
    d["landscape_img"] = urls.landscape(c);
    // The nested episode gets a fresh Personal, so the title's own purchase and like values don't
    // leak into it. It is cut down to the Episode keys before it is stored.
    if (p.episode) {
        Personal ep;
        ep.totalView = 0;
        ep.stopTime = p.episodeStopTime;
        d["episode"] = project(episodeDict(urls, *p.episode, c, ep), Rec::Episode);
    } else {
        // Set explicitly, so the key is there with null when no episode is given.
        d["episode"] = nullptr;
    }
    d["storage_type"] = 1;
    d["sort_order"] = c.id;
    d["trailer_storage_type"] = 1;
    d["video_storage_type"] = 1;
    d["subtitle_storage_type"] = 1;
    d["is_comment"] = 1;
    d["is_like"] = 1;
    d["total_like"] = p.totalLike;
    d["total_language"] = static_cast<int>(c.languages.size());
    d["total_comment"] = p.totalComment;
    d["rent_expiry_date"] = p.rentExpiry;
    d["is_user_like"] = p.isUserLike;
    d["language_name"] = cat.languageNames(c);
    // Starts as an array, so a title without cast gives an empty list.
    Json cast = Json::array();
    // Follows the order of the title's cast ids, not that of the catalogue. An id that matches no
    // person adds nothing here, though it still appears in cast_id.
    for (int id : c.cast)
        for (const auto &person : cat.cast)
            if (person.id == id) cast.push_back(castRecord(urls, person, true));
    d["cast"] = cast;
    Json seasons = Json::array();
    // Seasons keep their stored order; sort_order is passed on but not used for sorting.
    for (const auto &s : c.seasons) seasons.push_back(seasonRecord(s));
    d["season"] = seasons;
    return d;
}

// Keys missing from `dict` become null rather than being left out, so records of one Rec have the
// same set of keys. Using a list with the wrong builder shows up this way: a contentDict() result
// cut to Rec::Episode has null for show_id, season_id and sortable.
Json project(const Json &dict, Rec rec) {
    Json out = Json::object();
    for (const char *key : keysOf(rec)) {
        auto it = dict.find(key);
        out[key] = it == dict.end() ? Json(nullptr) : *it;
    }
    return out;
}

// Builds the full object, cast and seasons included, even for a short record, so the cost per
// title is much the same for each Rec. `rec` should be one of the title kinds, not an episode
// kind.
Json contentRecord(const Catalog &cat, const Urls &urls, const Content &c, const Personal &p,
                   Rec rec) {
    return project(contentDict(cat, urls, c, p), rec);
}

// Not passed through project(), so without the flag storage_type is absent rather than null. The
// cast list inside a title asks for it.
Json castRecord(const Urls &urls, const Person &p, bool withStorageType) {
    Json d;
    d["id"] = p.id;
    d["name"] = p.name;
    // Adding 900 gives a person another seed than a title with the same id: person 4 uses 904.
    d["image"] = urls.image(300, 300, 900 + p.id, p.name);
    d["type"] = p.type;
    d["personal_info"] = p.info;
    d["status"] = 1;
    if (withStorageType) d["storage_type"] = 1;
    d["created_at"] = seedTime(p.id);
    d["updated_at"] = seedTime(p.id + 2);
    return d;
}

// Holds the season's own fields only. episodeIds is left out, so episodes have to be fetched and
// built separately through episodeDict().
Json seasonRecord(const Season &s) {
    Json d;
    d["id"] = s.id;
    d["name"] = s.name;
    d["status"] = 1;
    d["sort_order"] = s.sortOrder;
    d["created_at"] = seedTime(s.id);
    d["updated_at"] = seedTime(s.id + 1);
    return d;
}

}  // namespace standin
