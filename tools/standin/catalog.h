#pragma once
// The seeded demo catalogue: plain data, built once and never changed while serving.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace standin {

struct NamedEntry {  // a genre, a language or an avatar
    int id = 0;
    std::string name;
};

struct Channel {
    int id = 0;
    std::string name;
    int producerId = 0;
};

struct Person {
    int id = 0;
    std::string name;
    std::string type;  // "Actor", "Director", "Writer"
    std::string info;
};

struct Episode {
    int id = 0;
    int showId = 0;
    int seasonId = 0;
    std::string name;
    std::string description;
    int durationMs = 0;
    int sortable = 0;
    bool premium = false;
};

struct Season {
    int id = 0;
    std::string name;
    int sortOrder = 0;
    std::vector<int> episodeIds;
};

enum class Kind { Video, Show, Clip };

struct Content {
    int id = 0;
    Kind kind = Kind::Video;
    int typeId = 1;
    int videoType = 1;
    int subVideoType = 0;
    int channelId = 0;
    int producerId = 0;
    std::vector<int> categories;
    std::vector<int> languages;
    std::vector<int> cast;
    std::string name;
    std::string description;
    std::string releaseDate;
    std::string uploadType = "server_video";
    int durationMs = 0;
    bool premium = false;
    bool rent = false;
    int price = 0;
    int rentDay = 0;
    bool download = true;
    bool kids = false;
    bool isTitle = true;
    bool live = false;   // plays the HLS stream
    // "video_320", "video_480", "video_720", "video_1080" as they stand ("{base}" is the
    // stand-in's own address); empty: the stand-in's own files.
    std::vector<std::string> addresses;
    int baseViews = 0;
    int baseLikes = 0;
    std::vector<Season> seasons;  // shows and short series
    // The trailer as "trailer_type" and "trailer_url" give it ("{base}" is the stand-in's own
    // address); an empty type: the stand-in's own MP4 sample.
    std::string trailerType;
    std::string trailerUrl;
};

enum class Layout { Content, ContinueWatching, Genres, Languages, Channels };

struct Section {
    int id = 0;
    int sectionType = 1;
    int isHomeScreen = 1;  // 1 home tab, 2 a content-type tab
    int typeId = 0;        // 0 on the home tab
    int videoType = 1;
    int subVideoType = 0;
    std::string title;
    std::string shortTitle;
    std::string screenLayout;
    Layout layout = Layout::Content;
    std::vector<int> contentIds;
    int viewAll = 1;
    int premiumVideo = 0;
    int rentVideo = 0;
    int orderByView = 0;  // ranked by views (the trending row)
};

struct ContentType {
    int id = 0;
    std::string name;
    int type = 1;
};

struct Plan {
    int id = 0;
    std::string name;
    int price = 0;
    std::string time;  // number of units, as text
    std::string type;  // unit
    int days = 30;
    int devices = 1;
    bool adsFree = false;
    bool laptopTv = false;
    std::vector<std::pair<std::string, std::string>> benefits;
};

struct Coupon {
    std::string code;
    int applyType = 1;  // 1 plans, 2 rentals
    int percentOff = 0;
    int id = 0;
};

struct InfoPage {
    std::string title;
    std::string pageName;
    std::string subtitle;
    std::string html;
};

struct Catalog {
    std::vector<ContentType> types;
    std::vector<NamedEntry> genres;
    std::vector<NamedEntry> languages;
    std::vector<Channel> channels;
    std::vector<Person> cast;
    std::vector<Content> contents;  // videos, shows and clips, ids unique across all three
    std::map<int, Episode> episodes;
    std::vector<Section> sections;
    std::vector<int> homeBanners;
    std::map<int, std::vector<int>> typeBanners;
    std::vector<Plan> plans;
    std::vector<Coupon> coupons;
    std::vector<NamedEntry> avatars;
    std::vector<std::string> intros;
    std::vector<InfoPage> pages;
    std::vector<std::pair<std::string, std::string>> socialLinks;  // name, url
    std::vector<std::pair<std::string, std::string>> settings;      // key, value
    std::vector<std::string> tvCodes;

    const Content *content(int id) const;
    const Episode *episode(int id) const;
    const Season *season(int seasonId, const Content **owner = nullptr) const;
    const Plan *plan(int id) const;
    const Section *section(int id) const;
    std::string genreNames(const Content &c) const;
    std::string languageNames(const Content &c) const;
};

Catalog seedCatalog();

// A stable timestamp text for seeded rows.
std::string seedTime(int salt);

}  // namespace standin
