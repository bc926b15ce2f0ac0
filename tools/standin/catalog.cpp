/*
 * Builds a demo catalogue in memory from fixed tables and answers lookups by id over it.
 * seedCatalog works from top to bottom: reference lists first, then titles with their seasons and
 * episodes, then the rows, banners, plans and settings around them. Nothing is random, since every
 * figure is a constant or is computed from an id, so two calls give equal catalogues. The order of
 * the steps matters, because rows are chosen by filtering the titles added so far. Lookups hand
 * out pointers into the catalogue, or null for an unknown id.
 */
#include "catalog.h"

#include <algorithm>
#include <set>
#include <cstdio>

namespace standin {

namespace {

// Type ids of the content types.
constexpr int kMovies = 1;
constexpr int kSeries = 2;
constexpr int kDocs = 3;
constexpr int kKids = 4;

// A title has no id of its own here: seedCatalog numbers the entries by position, starting at 1.
// Inserting or moving an entry renumbers all that follow, and the banners, the detail-page samples
// and the copy of video 7 would then point to other titles. New entries belong at the end, and ids
// must stay below 101, where the shows begin.
struct TitleSeed {
    const char *name;
    const char *line;  // one line of synopsis
    // One of the type ids above. It also selects the branch in seedCatalog that sets genres,
    // channel and cast.
    int type;
};

// Videos 1..42.
const TitleSeed kVideos[] = {
    {"The Last Lighthouse", "A keeper on a storm-battered island guards a secret older than the light itself.", kMovies},
    {"Crimson Horizon", "Two rival pilots race across a desert that swallows anyone who lands.", kMovies},
    {"Paper Kingdoms", "A forger is hired to rewrite the history of a city that never existed.", kMovies},
    {"Midnight Orchard", "A family returns to the farm where the apples only ripen at night.", kMovies},
    {"Glass Harbor", "A diver finds a sunken ferry that is still keeping its timetable.", kMovies},
    {"Northbound", "Three strangers share the last train out before the border closes.", kMovies},
    {"The Quiet Engine", "An inventor builds a machine that makes the whole town forget one hour.", kMovies},
    {"Saltwater Saints", "A fishing crew bets everything on one season and one impossible catch.", kMovies},
    {"Velvet Static", "A radio host starts receiving calls from the week after tomorrow.", kMovies},
    {"Ashes of Autumn", "A firefighter and an arsonist are forced to work the same fire line.", kMovies},
    {"Signal Lost", "An astronaut repairs a relay while the ground team argues about bringing her home.", kMovies},
    {"Copper Sky", "In a mining town the sky turns green and nobody will say why.", kMovies},
    {"The Cartographer", "A mapmaker discovers that every road she draws appears the next morning.", kMovies},
    {"Blue Hour Heist", "A crew has twenty minutes of twilight to empty the museum vault.", kMovies},
    {"Iron Lullaby", "A retired boxer trains the daughter of the man who ended his career.", kMovies},
    {"Letters to Juniper", "A postman keeps delivering letters addressed to a house that burned down.", kMovies},
    {"Ember Falls", "A weekend getaway turns into a survival story when the dam gives way.", kMovies},
    {"Second Sunrise", "After a blackout the whole city wakes up one day younger.", kMovies},
    {"Hollow Crown Road", "A courier carries a crown across a kingdom that wants it lost.", kMovies},
    {"The Understudy", "The night before opening, the lead vanishes and the understudy finds out why.", kMovies},
    {"Neon Monsoon", "A detective follows a trail of umbrellas through a city that never dries.", kMovies},
    {"Velmora Live: City Lights", "A live walk through the city after dark.", kMovies},
    {"Deep Blue Atlas", "A year beneath the waves with the creatures of the open ocean.", kDocs},
    {"Mountains That Breathe", "Volcano scientists spend a season on the slopes of an awakening giant.", kDocs},
    {"The Honey Road", "Beekeepers follow the bloom across a continent.", kDocs},
    {"Machines of Tomorrow", "Inside the labs building the robots of the next decade.", kDocs},
    {"Frozen Kingdom", "Life at the edge of the polar ice through a long winter.", kDocs},
    {"Street Food Stories", "Six cities, six cooks and the dishes that made their names.", kDocs},
    {"Skyward", "The history of flight told by the people who flew first.", kDocs},
    {"The Coral Clock", "How reefs keep time and what happens when the clock stops.", kDocs},
    {"Desert Bloom", "One rain, one week, and a desert that turns into a garden.", kDocs},
    {"Sound of Cities", "A composer records the hum of the world's busiest streets.", kDocs},
    {"Captain Pebble", "A brave little stone sets off to see the sea.", kKids},
    {"The Moon Bakers", "Two rabbits bake bread for everyone who lives on the moon.", kKids},
    {"Robo and Rosie", "A clumsy robot and a clever girl fix everything in town, eventually.", kKids},
    {"Dragon in the Attic", "A small dragon hides from the grown-ups in a very old house.", kKids},
    {"Puddle Jumpers", "Three friends find a puddle that leads to another world.", kKids},
    {"The Snow Fox", "A fox cub learns to find her way home through the first snow.", kKids},
    {"Balloon Safari", "A hot-air balloon trip over the savannah with a curious giraffe.", kKids},
    {"Tiny Tugboat", "The smallest boat in the harbour has the biggest job.", kKids},
    {"Starlight Choir", "Fireflies put on a concert for the whole forest.", kKids},
    {"Jungle Drums", "A parade through the jungle where every animal plays along.", kKids},
};

// Numbered by position like the videos, from 101. The table can't simply grow: its eight entries
// end at 108, and 109 is given by hand to a show added at the end of seedCatalog, so a ninth entry
// would put two titles under one id.
struct ShowSeed {
    const char *name;
    const char *line;
    int type;
    int seasons;
    // The same number for every season of the show, so the first entry, with 3 seasons of 5,
    // yields 15 episodes.
    int episodesPerSeason;
};

// Shows 101..108.
const ShowSeed kShows[] = {
    {"Harbor Lights", "A coastal town's lighthouse keepers each hide one story.", kSeries, 3, 5},
    {"The Long Winter", "A research station is cut off for six months with one saboteur aboard.", kSeries, 2, 6},
    {"Parallel Lines", "A railway engineer can switch between two versions of her life.", kSeries, 2, 5},
    {"Kitchen Republic", "A chaotic restaurant fights to keep its star and its staff.", kSeries, 3, 4},
    {"Orbit", "The first crew to live on a station between Earth and Mars.", kSeries, 2, 5},
    {"Night Shift", "A hospital's night team and the cases that never make the news.", kSeries, 2, 4},
    {"Vanishing Point", "A detective duo chases disappearances linked to one old map.", kSeries, 1, 6},
    {"Little Explorers", "Every episode a new corner of the garden becomes an adventure.", kKids, 2, 4},
};

// Episode titles are drawn from here by an index taken modulo the array's size. Adding a word
// can't overrun the array, but it renames nearly every episode.
const char *const kEpisodeWords[] = {"Arrival", "The Signal", "Undertow", "Crossing", "Old Debts",
                                     "Firelight", "The Visitor", "Breaking Point", "Homecoming",
                                     "Low Tide", "The Offer", "Last Light"};

struct ClipSeed {
    const char *name;
    // A genre id from the catalogue's genre list. Genre 8 has a second effect: it marks the clip
    // as one for kids.
    int category;
};

// Clips 201..218; the first two are short series with seasons of short episodes.
const ClipSeed kClips[] = {
    {"Sixty Seconds in Tokyo", 7}, {"The Tiny Chef", 3},        {"Skate Line", 1},
    {"Rain on Tin", 7},            {"One-Take Dance", 6},       {"Cat vs Laser", 3},
    {"Sunrise Timelapse", 7},      {"Street Magic", 3},         {"Paper Plane Record", 1},
    {"Latte Art Duel", 3},         {"Cliff Dive", 1},           {"Origami Crane", 8},
    {"Night Market", 7},           {"Beat in a Box", 6},        {"Snow Day", 8},
    {"Speed Painting", 2},         {"Drone Over Dunes", 7},     {"Puppy's First Swim", 8},
};

// Each row is name, role and information, and the person's id is the row's position counted from
// 1. Casts use these ids as bare numbers: 1 to 10 are the actors that pick draws from, 11 to 13
// the directors, 14 the writer and 15 the lower-case director. Adding an actor in the middle would
// shift the crew ids and give titles the wrong people.
const char *const kPeople[][3] = {
    {"Ava Marlowe", "Actor", "Stage-trained actor known for quiet, intense roles."},
    {"Theo Brandt", "Actor", "Former stunt performer turned leading man."},
    {"Mira Okafor", "Actor", "Award-winning lead of several festival favourites."},
    {"Lucas Ferreira", "Actor", "Character actor with more than forty films."},
    {"Hana Sato", "Actor", "Voice and screen actor, beloved in family films."},
    {"Daniel Reyes", "Actor", "Comedian who found his second career in drama."},
    {"Ingrid Holm", "Actor", "Scandinavian stage star in her first English roles."},
    {"Omar Haddad", "Actor", "Writer-performer and improviser."},
    {"Priya Raman", "Actor",
     "Rising star of streaming series.\nBorn in Chennai and raised in Toronto, she studied theatre and music "
     "before her first screen role.\nHer breakthrough came with a small part in a long-running hospital drama, "
     "which grew into a lead over three seasons.\nShe has since played a detective, a chess prodigy, a ship's "
     "engineer and a queen in exile.\nCritics single out her stillness on camera and her comic timing.\nOff "
     "screen she runs a writing workshop for young playwrights.\nShe speaks four languages and performs in "
     "three of them.\nHer first feature as a producer is in development.\nShe is a keen long-distance "
     "runner.\nShe has twice hosted the festival's closing night.\nHer next series starts filming in spring."},
    // Nothing is known about him: his information is empty.
    {"Felix Novak", "Actor", ""},
    {"Elena Varga", "Director", "Director of atmospheric thrillers."},
    {"Samuel Achebe", "Director", "Documentary maker and cinematographer."},
    {"Rosa Lindqvist", "Director", "Animation director and storyteller."},
    {"Jonah Pierce", "Writer", "Screenwriter of several ensemble dramas."},
    // Written in lower case by the backend: a crew member, not one of the directors.
    {"Marta Quill", "director", "Second-unit director of chase scenes."},
};

// Derives up to `count` different numbers from `seed`, in the range offset to offset + modulo - 1.
// pick(1, 2, 6) computes 7 % 6 + 1 = 2 and 12 % 6 + 1 = 1, giving {2, 1}. The result can be
// shorter than `count`: the step of 5 meets every value when modulo is 6, but just two when it is
// 10 and one when it is 5.
std::vector<int> pick(int seed, int count, int modulo, int offset = 1) {
    std::vector<int> out;
    // The cap of modulo * 2 tries ends the loop when the values repeat before `count` is reached;
    // without it such a call would never return.
    for (int i = 0; out.size() < static_cast<size_t>(count) && i < modulo * 2; ++i) {
        int v = (seed * 7 + i * 5) % modulo + offset;
        if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
    }
    return out;
}

// A made-up release date that depends on the seed alone. Seed 1 gives 2016-02-04 and seed 101
// gives 2016-06-24. The day stays within 1 to 28, so the date exists in every month, February
// included. The seed must not be negative, because % would keep the sign and could yield month 0
// or less.
std::string dateText(int seed) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", 2015 + seed % 10, 1 + seed % 12,
                  1 + (seed * 3) % 28);
    return buf;
}

// Wraps the text without escaping it, so a < or & in a synopsis would be taken as markup.
std::string html(const std::string &line) { return "<p>" + line + "</p>"; }

}  // namespace

// A fixed timestamp in 2024 for a given salt, so seeded records look the same on each run. Salt 1
// gives 2024-02-06T07:11:00.000000Z. Different salts may share a time, so the result can't serve
// as a key. As with dateText, the salt must not be negative.
std::string seedTime(int salt) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "2024-%02d-%02dT%02d:%02d:00.000000Z", 1 + salt % 12,
                  1 + (salt * 5) % 28, (salt * 7) % 24, (salt * 11) % 60);
    return buf;
}

// Scans the titles in the order they were added and stops at the first match, so a second title
// under the same id would be unreachable. The pointer refers to the element inside `contents`;
// don't hold it while titles are being added.
const Content *Catalog::content(int id) const {
    for (const auto &c : contents)
        if (c.id == id) return &c;
    return nullptr;
}

// Episodes are kept in one map for all titles, so an id is enough and the show needn't be known.
// find is used because this method is const and must not create an entry for an unknown id.
const Episode *Catalog::episode(int id) const {
    auto it = episodes.find(id);
    return it == episodes.end() ? nullptr : &it->second;
}

// Seasons live inside their titles, so this searches every title and can also report which one
// holds the match. It relies on season ids being unique across the whole catalogue, not just
// within a show.
const Season *Catalog::season(int seasonId, const Content **owner) const {
    for (const auto &c : contents)
        for (const auto &s : c.seasons)
            if (s.id == seasonId) {
                // `owner` may be null when the caller doesn't need the title. It is written only
                // on a match, so after a null result it still holds what the caller put there.
                if (owner) *owner = &c;
                return &s;
            }
    return nullptr;
}

// Linear search; null means that no plan has this id.
const Plan *Catalog::plan(int id) const {
    for (const auto &p : plans)
        if (p.id == id) return &p;
    return nullptr;
}

const Section *Catalog::section(int id) const {
    for (const auto &s : sections)
        if (s.id == id) return &s;
    return nullptr;
}

namespace {
// Looks up each id and joins the names with a comma and a space. The order is that of `ids`, not
// of the list: genres {8, 3} become "Animation, Comedy". An id missing from the list is skipped
// without a stray comma, and no ids at all give an empty string.
std::string joinNames(const std::vector<int> &ids, const std::vector<NamedEntry> &list) {
    std::string out;
    for (int id : ids)
        for (const auto &e : list)
            if (e.id == id) {
                if (!out.empty()) out += ", ";
                out += e.name;
            }
    return out;
}
}  // namespace

std::string Catalog::genreNames(const Content &c) const { return joinNames(c.categories, genres); }
std::string Catalog::languageNames(const Content &c) const {
    return joinNames(c.languages, languages);
}

Catalog seedCatalog() {
    Catalog cat;
    cat.types = {{kMovies, "Movies", 1}, {kSeries, "Series", 2}, {kDocs, "Documentaries", 1},
                 {kKids, "Kids", 1}};
    // The code below uses these ids as bare numbers: documentaries take 7, kids' videos 8 and 3.
    // Calls to pick with modulo 6 draw from 1 to 6 only, which keeps Documentary and Animation off
    // ordinary movies and series.
    cat.genres = {{1, "Action"},  {2, "Drama"},       {3, "Comedy"},      {4, "Thriller"},
                  {5, "Sci-Fi"},  {6, "Romance"},     {7, "Documentary"}, {8, "Animation"}};
    cat.languages = {{1, "English"}, {2, "Spanish"}, {3, "French"}, {4, "Hindi"}, {5, "Japanese"}};
    // Channel ids are also written as bare numbers further down: 4 for kids' titles, 5 for
    // documentaries, and 1 + id % 3 for the other seeded videos and shows, which stays within 1 to
    // 3.
    cat.channels = {{1, "Velmora Originals", 1}, {2, "Northwind Studio", 2},
                    {3, "Blue Harbor", 3},       {4, "Lantern Kids", 4},
                    {5, "Wild Planet", 5}};
    int personId = 1;
    for (const auto &p : kPeople) cat.cast.push_back({personId++, p[0], p[1], p[2]});

    // Videos.
    int id = 1;
    for (const auto &v : kVideos) {
        Content c;
        c.id = id;
        c.kind = Kind::Video;
        c.typeId = v.type;
        c.videoType = 1;
        c.name = v.name;
        c.description = html(v.line);
        c.releaseDate = dateText(id);
        // Between 85 and 144 minutes, in milliseconds. Video 1 gets 85 + 13 = 98 minutes, that is
        // 5,880,000.
        c.durationMs = (85 + (id * 13) % 60) * 60 * 1000;
        // The remainder scatters the numbers so that a ranking by views doesn't follow the ids:
        // video 6 gets 48,514 views and video 7 just 6,433. The ranked rows below depend on these
        // values, so changing the formula reshuffles them.
        c.baseViews = 1000 + (id * 7919) % 50000;
        c.baseLikes = 20 + (id * 131) % 900;
        c.languages = pick(id, 1 + id % 2, 5);
        if (v.type == kDocs) {
            c.categories = {7};
            c.channelId = 5;
            c.cast = {12};
        } else if (v.type == kKids) {
            c.categories = {8, 3};
            c.channelId = 4;
            c.cast = {5, 13};
            c.kids = true;
        } else {
            c.categories = pick(id, 2, 6);
            c.channelId = 1 + id % 3;
            // Actors first, then crew. For video 1, pick yields 8 and 3, the third try repeats 8,
            // and the cast becomes 8, 3, 12, 14.
            c.cast = pick(id, 3, 10);
            c.cast.push_back(11 + id % 2);
            c.cast.push_back(14);
        }
        // Must follow the branches above, which are what set the channel.
        c.producerId = c.channelId;
        c.premium = (id % 5 == 2 || id % 5 == 4);
        c.rent = (id % 6 == 3);
        // Rent wins over premium, so no title here asks for both. Video 9 meets both tests (9 % 5
        // is 4, 9 % 6 is 3): it loses the premium flag and costs 49 + 1 * 25 = 74 for 2 + 4 = 6
        // days.
        if (c.rent) {
            c.premium = false;
            c.price = 49 + (id % 4) * 25;
            c.rentDay = 2 + id % 5;
        }
        // True when the name begins with "Velmora Live", which holds for video 22 alone. Its id
        // would make it premium (22 % 5 is 2), so the flag is cleared here, after the premium rule
        // has run. Renaming the title would turn it back into an ordinary premium video.
        if (std::string(v.name).rfind("Velmora Live", 0) == 0) {
            c.live = true;
            c.uploadType = "live_stream_url";
            c.download = false;
            c.premium = false;
        }
        c.isTitle = id % 4 != 0;
        cat.contents.push_back(c);
        ++id;
    }

    // Shows.
    int showId = 101;
    // Runs on through shows, originals, clips and the late show, never restarting per title,
    // because Catalog::season finds a season by id alone. The seeded shows use 11 to 27.
    int seasonId = 11;
    int episodeId = 1001;
    for (const auto &s : kShows) {
        Content c;
        c.id = showId;
        c.kind = Kind::Show;
        c.typeId = s.type;
        c.videoType = 2;
        c.subVideoType = 0;
        c.name = s.name;
        c.description = html(s.line);
        c.releaseDate = dateText(showId);
        // A show has no length of its own; the episodes carry it.
        c.durationMs = 0;
        c.baseViews = 5000 + (showId * 3571) % 90000;
        c.baseLikes = 100 + (showId * 37) % 2000;
        c.languages = pick(showId, 2, 5);
        c.kids = s.type == kKids;
        c.categories = c.kids ? std::vector<int>{8} : pick(showId, 2, 6);
        c.channelId = c.kids ? 4 : 1 + showId % 3;
        c.producerId = c.channelId;
        c.cast = c.kids ? std::vector<int>{5, 13} : pick(showId, 4, 10);
        if (!c.kids) c.cast.push_back(11);
        // Shows with an even id are premium: 102, 104, 106 and 108.
        c.premium = showId % 2 == 0;
        // The one show for rent. Its episodes are not premium, since they take that flag from the
        // show.
        if (showId == 107) {
            c.premium = false;
            c.rent = true;
            c.price = 199;
            c.rentDay = 7;
        }
        for (int n = 1; n <= s.seasons; ++n) {
            Season season{seasonId++, "Season " + std::to_string(n), n, {}};
            for (int e = 1; e <= s.episodesPerSeason; ++e) {
                Episode ep;
                ep.id = episodeId++;
                ep.showId = showId;
                ep.seasonId = season.id;
                // The word depends on the running id and the season number. Episode 1001 in season
                // 1 takes index 1002 % 12 = 6, so its name is "Episode 1: The Visitor".
                ep.name = "Episode " + std::to_string(e) + ": " +
                          kEpisodeWords[(ep.id + n) % std::size(kEpisodeWords)];
                ep.description = html(std::string("Season ") + std::to_string(n) + ", episode " +
                                      std::to_string(e) + " of " + s.name + ".");
                // Between 22 and 51 minutes; episode 1001 gets 22 + 7007 % 30 = 39.
                ep.durationMs = (22 + (ep.id * 7) % 30) * 60 * 1000;
                ep.sortable = e;
                // The opening episode of a premium show stays free, and every later one is
                // premium.
                ep.premium = c.premium && !(n == 1 && e == 1);
                // The season lists ids in playing order while the episode itself goes into the
                // shared map. Both steps are needed: an id without a map entry would make
                // Catalog::episode return null.
                season.episodeIds.push_back(ep.id);
                cat.episodes[ep.id] = ep;
            }
            // push_back copies the season, so it has to come after the loop that fills in the
            // episode ids.
            c.seasons.push_back(season);
        }
        cat.contents.push_back(c);
        ++showId;
    }

    // A channel original of the finer kinds: one video and one show behind video type 5.
    {
        // A full copy, so whatever isn't overwritten below stays as in video 7: type, genres,
        // cast, release date, and views. It is still of Kind::Video, and the row filters that test
        // the kind pick it up along with the movies.
        Content c = *cat.content(7);
        c.id = 151;
        c.videoType = 5;
        c.subVideoType = 1;
        c.name = "Originals: The Making of The Quiet Engine";
        c.description = html("Behind the scenes of a Velmora original.");
        c.channelId = 1;
        c.premium = false;
        c.rent = false;
        cat.contents.push_back(c);
        Content s = *cat.content(105);
        s.id = 152;
        s.videoType = 5;
        s.subVideoType = 2;
        s.name = "Originals: Orbit Diaries";
        s.description = html("The crew of Orbit talks through every episode.");
        s.channelId = 1;
        // The seasons of a show belong to it alone: give this one its own season and episodes.
        s.seasons.clear();
        // Takes the next free season id, 28. Had the copied seasons stayed, Catalog::season would
        // find them under show 105 first and never name 152 as their owner.
        Season season{seasonId++, "Season 1", 1, {}};
        for (int e = 1; e <= 3; ++e) {
            Episode ep;
            ep.id = episodeId++;
            ep.showId = s.id;
            ep.seasonId = season.id;
            ep.name = "Diary " + std::to_string(e);
            ep.description = html("Orbit diary number " + std::to_string(e) + ".");
            ep.durationMs = 12 * 60 * 1000;
            ep.sortable = e;
            season.episodeIds.push_back(ep.id);
            cat.episodes[ep.id] = ep;
        }
        s.seasons.push_back(season);
        cat.contents.push_back(s);
    }

    // Clips; the first two are short series.
    int clipId = 201;
    // A range apart from the shows' episodes, since all of them share one map keyed by id. The two
    // short series use 5001 to 5016.
    int shortEpisodeId = 5001;
    for (const auto &k : kClips) {
        Content c;
        c.id = clipId;
        c.kind = Kind::Clip;
        // Clips carry the Movies type, so a filter by type alone would let them into the movie
        // rows; the filters below also test the kind.
        c.typeId = kMovies;
        c.videoType = 8;
        c.name = k.name;
        c.description = html(std::string("A short clip: ") + k.name + ".");
        c.releaseDate = dateText(clipId);
        c.durationMs = 15000;
        c.categories = {k.category};
        c.languages = {1};
        c.channelId = 1;
        c.producerId = 1;
        c.baseViews = 300 + (clipId * 977) % 20000;
        c.baseLikes = 10 + (clipId * 53) % 700;
        c.kids = k.category == 8;
        if (clipId <= 202) {
            for (int n = 1; n <= 2; ++n) {
                Season season{seasonId++, "Season " + std::to_string(n), n, {}};
                for (int e = 1; e <= 4; ++e) {
                    Episode ep;
                    ep.id = shortEpisodeId++;
                    ep.showId = clipId;
                    ep.seasonId = season.id;
                    ep.name = std::string(k.name) + " " + std::to_string(n) + "." + std::to_string(e);
                    ep.description = html("Part " + std::to_string(e) + " of season " +
                                          std::to_string(n) + ".");
                    // 25 to 40 seconds, growing with the episode number.
                    ep.durationMs = 20000 + e * 5000;
                    ep.sortable = e;
                    // The first season is free and the second premium, while the clip itself isn't
                    // flagged.
                    ep.premium = n == 2;
                    season.episodeIds.push_back(ep.id);
                    cat.episodes[ep.id] = ep;
                }
                c.seasons.push_back(season);
            }
        }
        cat.contents.push_back(c);
        ++clipId;
    }

    // One title for each way a video can be hosted, so that every player is reachable. Few
    // views, no flags and a quiet genre keep them out of the home tab's rows; search and the
    // genre and channel lists find them.
    {
        struct Hosted {
            const char *name;
            const char *uploadType;
            // The position in the list matters: the external stream gives its addresses in the
            // order 320, 480, 720, 1080, and the last sample leaves three places empty to put its
            // player in the fourth. The text {base} is stored as it stands and isn't replaced
            // here.
            std::vector<std::string> addresses;
        };
        const Hosted hosted[] = {
            {"Hosted: On YouTube", "youtube", {"https://www.youtube.com/watch?v=aqz-KE-bpKQ"}},
            {"Hosted: On Vimeo", "vimeo", {"https://vimeo.com/76979871"}},
            {"Hosted: External Stream", "external",
             {"{base}/media/video/320.mp4", "{base}/media/video/480.mp4", "{base}/media/video/720.mp4",
              "{base}/media/video/1080.mp4"}},
            {"Hosted: External on Vimeo", "external", {"https://player.vimeo.com/video/76979871"}},
            {"Hosted: External on YouTube", "external", {"https://youtu.be/aqz-KE-bpKQ"}},
            {"Hosted: Protected Stream", "vdocipher_id", {"standin-drm-0176"}},
            {"Hosted: Embedded Player", "embed_url", {"{base}/embed/177"}},
            {"Hosted: Player in the 1080 Address", "server_video",
             {"", "", "", "  <iframe src=\"{base}/embed/178\" allowfullscreen></iframe>"}},
        };
        // The addresses of the last two samples contain their own ids, embed/177 and embed/178.
        // Reordering the list or starting from another number would break that match.
        int hostedId = 171;
        for (const Hosted &h : hosted) {
            Content c;
            c.id = hostedId++;
            c.kind = Kind::Video;
            c.typeId = kMovies;
            c.videoType = 1;
            c.name = h.name;
            c.description = html(std::string("A sample of the \"") + h.uploadType + "\" hosting.");
            c.releaseDate = dateText(c.id);
            c.uploadType = h.uploadType;
            c.addresses = h.addresses;
            c.durationMs = 10 * 60 * 1000;
            c.categories = {2};
            c.languages = {1};
            c.channelId = 1;
            c.producerId = 1;
            c.cast = {};
            c.download = false;
            c.baseViews = 5;
            c.baseLikes = 1;
            cat.contents.push_back(c);
        }
    }

    // Detail-page samples: an HLS trailer (video 2), a trailer hosted on YouTube given as a bare
    // id (show 103), a title without a trailer (video 5), and a description with a web link and
    // a script link beside a second director in lower case (video 1).
    for (auto &c : cat.contents) {
        if (c.id == 1) {
            c.description = "<p>A keeper on a storm-battered island guards a secret older than the light "
                            "itself. <a href=\"https://velmora.example/lighthouse\">Production notes</a> "
                            "<a href=\"javascript:alert(document.cookie)\">Secret ending</a></p>";
            c.cast.push_back(15);
        } else if (c.id == 2) {
            c.trailerType = "server_video";
            c.trailerUrl = "{base}/media/hls/index.m3u8";
        } else if (c.id == 5) {
            c.trailerType = "server_video";
            c.trailerUrl = "";
        } else if (c.id == 103) {
            c.trailerType = "youtube";
            c.trailerUrl = "aqz-KE-bpKQ";
        }
    }

    // Home sections (home tab) then the sections of each content type's tab.
    auto ids = [&](auto pred, size_t limit) {
        // Takes the first `limit` matches in the order the titles were added: videos, shows, the
        // two originals, clips, hosted samples. A small limit therefore favours low ids.
        std::vector<int> out;
        for (const auto &c : cat.contents)
            if (pred(c) && out.size() < limit) out.push_back(c.id);
        return out;
    };
    // Like `ids`, but ranked by views, with the limit applied after the sort so that the best of
    // all matches remain. The sort is stable, so equal views keep the order of adding: 105 comes
    // before its copy 152, both at 19,955. The pointers stay good because no title is added during
    // the call.
    auto byViews = [&](auto pred, size_t limit) {
        std::vector<const Content *> all;
        for (const auto &c : cat.contents)
            if (pred(c)) all.push_back(&c);
        std::stable_sort(all.begin(), all.end(),
                         [](auto *a, auto *b) { return a->baseViews > b->baseViews; });
        std::vector<int> out;
        for (auto *c : all)
            if (out.size() < limit) out.push_back(c->id);
        return out;
    };
    auto isVideo = [](const Content &c) { return c.kind == Kind::Video; };
    auto isShow = [](const Content &c) { return c.kind == Kind::Show; };
    int sectionId = 1;
    // Numbers the rows in the order they are added, so inserting one shifts the ids of all that
    // follow. The home rows take 1 to 14 and the tab rows start at 15.
    auto add = [&](Section s) {
        s.id = sectionId++;
        cat.sections.push_back(std::move(s));
    };
    // Fills in just the fields that every row needs. The videoType passed here is provisional: the
    // loop after the last row replaces it, except on a content row that holds no titles.
    auto home = [](std::string title, std::string layout, int videoType) {
        Section s;
        s.title = std::move(title);
        s.screenLayout = std::move(layout);
        s.videoType = videoType;
        return s;
    };
    {
        // Has no titles of its own; the layout marks it as Continue Watching. The rows for genres,
        // languages and channels below also leave contentIds empty.
        Section s = home("Continue Watching", "landscape", 8);
        s.layout = Layout::ContinueWatching;
        s.shortTitle = "Pick up where you left off";
        add(s);
    }
    {
        Section s = home("Trending Now", "index_landscape", 1);
        s.orderByView = 1;
        // Videos and shows compete here, clips don't. The row opens with video 25 at 48,975 views,
        // followed by video 6 at 48,514.
        s.contentIds = byViews([&](const Content &c) { return c.kind != Kind::Clip; }, 10);
        add(s);
    }
    {
        Section s = home("New Releases", "big_landscape", 1);
        s.contentIds = ids([&](const Content &c) { return isVideo(c) && c.typeId == kMovies; }, 12);
        // Turns round the twelve already chosen, so the row runs from video 12 down to 1. Movies
        // from 13 on aren't in it, because the limit was applied first.
        std::reverse(s.contentIds.begin(), s.contentIds.end());
        add(s);
    }
    {
        Section s = home("Popular Series", "portrait", 2);
        s.contentIds = ids(isShow, 12);
        add(s);
    }
    {
        Section s = home("Top 10 Movies", "index_portrait", 1);
        s.contentIds =
            byViews([&](const Content &c) { return isVideo(c) && c.typeId == kMovies; }, 10);
        add(s);
    }
    {
        Section s = home("Short Clips", "shorts", 8);
        s.shortTitle = "Quick watches, one swipe at a time";
        s.contentIds = ids([](const Content &c) { return c.kind == Kind::Clip; }, 12);
        add(s);
    }
    {
        Section s = home("Browse by Genre", "category", 3);
        s.layout = Layout::Genres;
        s.viewAll = 1;
        add(s);
    }
    {
        Section s = home("Watch in Your Language", "language", 4);
        s.layout = Layout::Languages;
        s.viewAll = 1;
        add(s);
    }
    {
        Section s = home("Channels", "channel", 102);
        s.layout = Layout::Channels;
        s.viewAll = 1;
        add(s);
    }
    {
        Section s = home("Editor's Picks", "big_portrait", 1);
        s.contentIds = ids([](const Content &c) { return c.kind != Kind::Clip && c.id % 3 == 0; }, 12);
        add(s);
    }
    {
        Section s = home("Documentaries", "square", 1);
        s.contentIds = ids([&](const Content &c) { return c.typeId == kDocs; }, 12);
        add(s);
    }
    {
        Section s = home("Premium Collection", "landscape", 1);
        s.premiumVideo = 1;
        // The limit bites here: 13 premium videos come first, so of the four premium shows only
        // 102 and 104 still fit.
        s.contentIds = ids([](const Content &c) { return c.kind != Kind::Clip && c.premium; }, 15);
        add(s);
    }
    {
        Section s = home("Rent & Watch", "landscape", 1);
        s.rentVideo = 1;
        s.shortTitle = "Pay once, watch for days";
        s.contentIds = ids([](const Content &c) { return c.rent; }, 15);
        add(s);
    }
    {
        Section s = home("Kids & Family", "portrait", 1);
        // The test of the kind is needed because the clips of genre 8 are flagged as kids too.
        s.contentIds = ids([](const Content &c) { return c.kids && c.kind != Kind::Clip; }, 15);
        add(s);
    }
    // Adds a row for one content type's tab. It sets isHomeScreen to 2 and the type, which `home`
    // leaves alone, and always makes a row of titles; a row with another layout has to be built by
    // hand, as "Movies by Genre" is.
    auto tab = [&](int typeId, std::string title, std::string layout, int videoType,
                   std::vector<int> contentIds) {
        Section s = home(std::move(title), std::move(layout), videoType);
        s.isHomeScreen = 2;
        s.typeId = typeId;
        s.contentIds = std::move(contentIds);
        add(s);
    };
    // Builds a filter from the type plus an extra condition, and always shuts out clips. The
    // returned lambda captures by value because it outlives this call and its parameters.
    auto ofType = [&](int typeId, auto extra) {
        return [typeId, extra](const Content &c) {
            return c.typeId == typeId && c.kind != Kind::Clip && extra(c);
        };
    };
    auto any = [](const Content &) { return true; };
    tab(kMovies, "Blockbusters", "big_landscape", 1, byViews(ofType(kMovies, any), 8));
    // Odd ids 1 to 21 give eleven movies and the original 151 the twelfth, so the row is exactly
    // full. Only the limit keeps hosted samples such as 171 out; raising it would let them in.
    tab(kMovies, "Critically Acclaimed", "portrait", 1,
        ids(ofType(kMovies, [](const Content &c) { return c.id % 2 == 1; }), 12));
    tab(kMovies, "Action & Thrills", "landscape", 1,
        ids(ofType(kMovies, [](const Content &c) {
                return std::count(c.categories.begin(), c.categories.end(), 1) ||
                       std::count(c.categories.begin(), c.categories.end(), 4);
            }),
            12));
    tab(kMovies, "Top Picks", "index_portrait", 1, byViews(ofType(kMovies, any), 10));
    {
        Section s = home("Movies by Genre", "category", 3);
        s.isHomeScreen = 2;
        s.typeId = kMovies;
        s.layout = Layout::Genres;
        s.viewAll = 0;
        add(s);
    }
    tab(kSeries, "Binge-worthy Series", "big_portrait", 2, ids(ofType(kSeries, any), 10));
    // Leaves out 107 and 152, which have one season each.
    tab(kSeries, "New Seasons", "landscape", 2,
        ids(ofType(kSeries, [](const Content &c) { return c.seasons.size() > 1; }), 10));
    tab(kSeries, "Top Series", "index_portrait", 2, byViews(ofType(kSeries, any), 10));
    tab(kDocs, "Real Stories", "landscape", 1, ids(ofType(kDocs, any), 10));
    tab(kDocs, "Nature & Science", "square", 1,
        ids(ofType(kDocs, [](const Content &c) { return c.id % 2 == 0; }), 10));
    tab(kKids, "Cartoon Time", "portrait", 1, ids(ofType(kKids, any), 12));
    tab(kKids, "Family Movies", "landscape", 1,
        ids(ofType(kKids, [](const Content &c) { return c.kind == Kind::Video; }), 12));
    tab(kKids, "Kids Series", "square", 2,
        ids(ofType(kKids, [](const Content &c) { return c.kind == Kind::Show; }), 12));

    // Each row tells the kind of what it holds: the client draws a row and its full list by it
    // (a row of kind 102 is a row of channels). A row of titles of one kind has that kind; videos
    // and shows together are titles (1).
    for (Section &s : cat.sections) {
        switch (s.layout) {
        case Layout::Genres: s.videoType = 3; break;
        case Layout::Languages: s.videoType = 4; break;
        case Layout::Channels: s.videoType = 102; break;
        case Layout::ContinueWatching: s.videoType = 8; break;  // the kind the client draws progress by
        case Layout::Content: {
            // Collects the different videoType values of the row's titles. This isn't the same as
            // Kind: the originals are a video and a show, yet both have videoType 5.
            std::set<int> kinds;
            for (int id : s.contentIds)
                if (const Content *c = cat.content(id)) kinds.insert(c->videoType);
            // "Popular Series" holds shows of type 2 and the original 152 of type 5, so it ends up
            // as 1, while "New Seasons" holds type 2 alone and keeps 2. A row without titles keeps
            // the value it was created with.
            if (kinds.size() == 1) s.videoType = *kinds.begin();
            else if (!kinds.empty()) s.videoType = 1;
            break;
        }
        }
    }

    // Chosen by hand, in the order listed, with videos and shows mixed. Nothing here checks that
    // these ids exist, so they must be kept in step with the seed tables.
    cat.homeBanners = {1, 101, 13, 105, 23, 9, 104};
    // Every id in these four lists belongs to a title of the type it is filed under; keep that
    // when changing them.
    cat.typeBanners[kMovies] = {2, 5, 11, 14};
    cat.typeBanners[kSeries] = {102, 103, 106};
    cat.typeBanners[kDocs] = {23, 24, 27};
    cat.typeBanners[kKids] = {33, 108, 35};

    // Some facts appear twice and must be changed together: the screen limit is both a number and
    // the text of "Screens at once" (1, 2 and 4), and the 30 or 365 days go with "Month" or
    // "Year". Feature values are text, even where they are counts.
    cat.plans = {
        {1, "Basic", 99, "1", "Month", 30, 1, false, false,
         {{"Watch on phone and tablet", "1"}, {"Watch on laptop and TV", "0"},
          {"Ad-free viewing", "0"}, {"Screens at once", "1"}}},
        {2, "Standard", 199, "1", "Month", 30, 2, true, true,
         {{"Watch on phone and tablet", "1"}, {"Watch on laptop and TV", "1"},
          {"Ad-free viewing", "1"}, {"Screens at once", "2"}}},
        {3, "Premium", 1499, "1", "Year", 365, 4, true, true,
         {{"Watch on phone and tablet", "1"}, {"Watch on laptop and TV", "1"},
          {"Ad-free viewing", "1"}, {"Screens at once", "4"}}},
    };
    cat.coupons = {{"WELCOME10", 1, 10, 1}, {"HALFRENT", 2, 50, 2}, {"FREEPLAN", 1, 100, 3}};
    // Avatar ids follow the order of the names, 1 to 8, so a new name belongs at the end.
    int avatarId = 1;
    for (const char *name : {"Fox", "Owl", "Whale", "Tiger", "Panda", "Koala", "Falcon", "Otter"})
        cat.avatars.push_back({avatarId++, name});
    cat.intros = {"Movies, series and more, all in one place",
                  "Download and watch wherever you are",
                  "Profiles for the whole family, with a kids mode"};
    // The first link of "About Us" is relative and spells the name of the next page with %20 for
    // the space, so renaming that page breaks it. The other three give one sample each of a mail,
    // a script and a file link.
    cat.pages = {
        {"About Us", "About Us", "Who we are", "<h1>About Velmora</h1><p>A demo streaming service.</p>"
         "<p><a id=\"privacy\" href=\"Privacy%20Policy\">Privacy Policy</a> | "
         "<a id=\"mail\" href=\"mailto:support@velmora.example\">Write to us</a> | "
         "<a id=\"script\" href=\"javascript:document.body.innerHTML='gone'\">Script link</a> | "
         "<a id=\"file\" href=\"file:///etc/hostname\">File link</a></p>"},
        {"Privacy Policy", "Privacy Policy", "How we handle your data",
         "<h1>Privacy Policy</h1><p>This demo keeps everything in memory.</p>"},
        {"Terms and Conditions", "Terms and Conditions", "The rules of the service",
         "<h1>Terms and Conditions</h1><p>Be kind, have fun.</p>"},
        {"Refund Policy", "Refund Policy", "Money back rules",
         "<h1>Refund Policy</h1><p>Demo payments are never charged.</p>"},
    };
    cat.socialLinks = {{"Facebook", "https://velmora.example/social/facebook"},
                       {"Instagram", "https://velmora.example/social/instagram"},
                       {"YouTube", "https://velmora.example/social/youtube"}};
    // Every value is text, switches included ("1" or "0"), and a reader must use the keys exactly
    // as spelled here. Note that "currency" holds the code USD while "currency_code" holds the
    // sign $.
    cat.settings = {
        {"app_name", "Velmora"},
        {"app_desripation", "Movies, series and clips on every screen."},
        {"currency", "USD"},
        {"currency_code", "$"},
        {"contact", "+1 555 0100"},
        {"email", "support@velmora.example"},
        {"auto_play_trailer", "1"},
        {"parent_control_status", "1"},
        {"multiple_device_sync", "1"},
        {"subscription_status", "1"},
        {"active_tv_status", "1"},
        {"watchlist_status", "1"},
        {"download_status", "1"},
        {"continue_watching_status", "1"},
        {"coupon_status", "1"},
        {"rent_status", "1"},
        {"on_boarding_screen_status", "1"},
        {"screen_recording_status", "0"},
        {"video_player_ima_ads_status", "0"},
        {"vapid_key", ""},
        {"web_client_id", ""},
        {"powered_by_image", ""},
        {"banner_ad", "0"},
        {"banner_adid", ""},
        {"interstital_ad", "0"},
        {"interstital_adid", ""},
        {"reward_ad", "0"},
        {"reward_adid", ""},
        {"ios_banner_ad", "0"},
        {"ios_banner_adid", ""},
        {"ios_interstital_ad", "0"},
        {"ios_interstital_adid", ""},
        {"ios_reward_ad", "0"},
        {"ios_reward_adid", ""},
        {"interstital_adclick", "0"},
        {"reward_adclick", "0"},
        {"ios_interstital_adclick", "0"},
        {"ios_reward_adclick", "0"},
    };
    // The TV shows four digits; the longer codes serve callers that send any text.
    cat.tvCodes = {"123456", "654321", "2468", "1357"};

    // A show with one long season, more episodes than a page holds. Added after the sections
    // and without genres, so that no row, list or related row shows it; search finds it.
    {
        Content c;
        c.id = 109;
        c.kind = Kind::Show;
        c.typeId = kSeries;
        c.videoType = 2;
        c.name = "Thirteen Rooms";
        c.description = html("A night porter learns the story behind every room of an old hotel.");
        c.releaseDate = dateText(c.id);
        c.languages = {1};
        c.channelId = 2;
        c.producerId = 2;
        c.cast = {3, 11};
        c.baseViews = 50;
        c.baseLikes = 5;
        // Continues the shared season counter, so this season can't clash with one created
        // earlier.
        Season season{seasonId++, "Season 1", 1, {}};
        for (int e = 1; e <= 14; ++e) {
            Episode ep;
            // Ids 1901 to 1914 are set by hand, clear of the shows' running counter, which has
            // reached 1084, and of the short episodes from 5001. Should the seeded shows grow past
            // 1900 episodes' worth of ids, entries in the map would be overwritten.
            ep.id = 1900 + e;
            ep.showId = c.id;
            ep.seasonId = season.id;
            ep.name = "Room " + std::to_string(e);
            ep.description = html("Room " + std::to_string(e) + " of Thirteen Rooms.");
            // From 21 to 34 minutes, one more with each room, so every episode has its own length.
            ep.durationMs = (20 + e) * 60 * 1000;
            ep.sortable = e;
            season.episodeIds.push_back(ep.id);
            cat.episodes[ep.id] = ep;
        }
        c.seasons.push_back(season);
        cat.contents.push_back(c);
    }
    return cat;
}

}  // namespace standin
