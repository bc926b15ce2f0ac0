#pragma once
// The JSON forms of catalogue entries: one full dictionary per content item, cut down to the
// keys (and order) of each reply record.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "catalog.h"

namespace standin {

using Json = nlohmann::ordered_json;

// Addresses of the media the stand-in serves itself.
class Urls {
public:
    explicit Urls(std::string base = {}) : base_(std::move(base)) {}
    const std::string &base() const { return base_; }
    std::string image(int width, int height, int seed, const std::string &caption) const;
    std::string video(int quality) const;
    std::string hls() const;
    std::string subtitle(const std::string &lang) const;
    std::string portrait(const Content &c) const;
    std::string landscape(const Content &c) const;

private:
    std::string base_;
};

// What one viewer sees of an item beyond the catalogue.
struct Personal {
    int isBuy = 0;
    int rentBuy = 0;
    int isBookmark = 0;
    int stopTime = 0;
    int isUserLike = 0;
    long long totalView = 0;
    long long totalLike = 0;
    long long totalComment = 0;
    std::string rentExpiry;
    const Episode *episode = nullptr;  // the episode a show item's playback refers to
    int episodeStopTime = 0;
};

// The key lists of the reply records, in reader order.
enum class Rec {
    Banner,          // SectionBannerModel result
    SectionDatum,    // SectionListModel data
    Detail,          // ContentDetailModel result (without cast and season)
    Related,         // 44 core keys
    Watchlist,       // also ContentByIdModel
    ContinueWatching,
    SectionDetail,
    Search,
    Rent,
    Clip,
    Episode,         // the episode of a show item (section list, continue watching)
    SeasonEpisode,   // EpisodeBySeasonModel result
    ClipEpisode,     // ClipEpisodesModel result
};
const std::vector<const char *> &keysOf(Rec rec);

// Every key a content item can carry.
Json contentDict(const Catalog &cat, const Urls &urls, const Content &c, const Personal &p);
// The dictionary cut down to one record's keys; a key the dictionary lacks goes as null.
Json project(const Json &dict, Rec rec);
// Shorthand of both.
Json contentRecord(const Catalog &cat, const Urls &urls, const Content &c, const Personal &p,
                   Rec rec);

// Every key an episode can carry; cut down with project(dict, Rec::Episode / SeasonEpisode /
// ClipEpisode).
Json episodeDict(const Urls &urls, const Episode &e, const Content &show, const Personal &p);
// A cast member of a detail item (9 keys) and of the cast-detail reply (8 keys).
Json castRecord(const Urls &urls, const Person &p, bool withStorageType);
Json seasonRecord(const Season &s);

// "1,3,5"
std::string joinIds(const std::vector<int> &ids);

}  // namespace standin
