#pragma once
// The records of what has been downloaded: a title (a movie, or a show with at least one
// downloaded episode), a season of such a show, and an episode. Each is kept in a box of its own in
// the object store, encoded by its adapter as numbered fields (storedvalue.h). A field keeps its
// number for good; new fields take new numbers, and a record stored before a field existed reads
// with that field absent.
#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <tuple>
#include <typeinfo>

#include "core/record.h"
#include "downloads/storedvalue.h"
#include "utils/objectstore.h"

namespace downloads {

// Where a record read from a box came from; empty for a record not read from a box.
struct StoredAt {
    QString box;
    std::optional<qint64> key;
};

// One numbered field of a stored record.
template <class R, class M>
struct Numbered {
    int number;
    M R::*member;
};
template <class R, class M>
constexpr Numbered<R, M> numbered(int number, M R::*member) {
    return {number, member};
}

struct EpisodeItem {
    std::optional<qint64> id;
    std::optional<qint64> showId;
    std::optional<qint64> sessionId;
    std::optional<QString> thumbnail;
    std::optional<QString> landscape;
    std::optional<QString> videoUploadType;
    std::optional<rec::AnyJson> videoType;
    std::optional<rec::AnyJson> subVideoType;
    std::optional<QString> videoExtension;
    std::optional<qint64> videoDuration;
    std::optional<qint64> isPremium;
    std::optional<QString> description;
    std::optional<qint64> status;
    std::optional<QString> video320;
    std::optional<QString> video480;
    std::optional<QString> video720;
    std::optional<QString> video1080;
    std::optional<QString> securityKey;
    std::optional<QString> securityIVKey;
    std::optional<QString> savedDir;
    std::optional<QString> savedFile;
    std::optional<QString> subtitleType;
    std::optional<QString> subtitleLang1;
    std::optional<QString> subtitleLang2;
    std::optional<QString> subtitleLang3;
    std::optional<QString> subtitle1;
    std::optional<QString> subtitle2;
    std::optional<QString> subtitle3;
    std::optional<qint64> isDownload;
    std::optional<qint64> isBookmark;
    std::optional<qint64> rentBuy;
    std::optional<qint64> isRent;
    std::optional<qint64> rentPrice;
    std::optional<qint64> isBuy;
    std::optional<QString> categoryName;
    std::optional<qint64> stopTime;
    std::optional<QString> name;
    std::optional<qint64> typeId;
    StoredAt storedAt;

    using E = EpisodeItem;
    // Its map form; the key and the initialisation vector are never shown to the screens.
    static constexpr auto fields = std::tuple{
        rec::field("id", &E::id), rec::field("show_id", &E::showId), rec::field("session_id", &E::sessionId),
        rec::field("thumbnail", &E::thumbnail), rec::field("landscape", &E::landscape),
        rec::field("video_upload_type", &E::videoUploadType), rec::field("type_id", &E::typeId),
        rec::anyJson("video_type", &E::videoType), rec::anyJson("sub_video_type", &E::subVideoType),
        rec::field("video_extension", &E::videoExtension), rec::field("video_duration", &E::videoDuration),
        rec::field("is_premium", &E::isPremium), rec::field("name", &E::name),
        rec::field("description", &E::description), rec::field("status", &E::status),
        rec::field("video_320", &E::video320), rec::field("video_480", &E::video480),
        rec::field("video_720", &E::video720), rec::field("video_1080", &E::video1080),
        rec::field("securityKey", &E::securityKey, rec::Secret),
        rec::field("securityIVKey", &E::securityIVKey, rec::Secret), rec::field("savedDir", &E::savedDir),
        rec::field("savedFile", &E::savedFile), rec::field("subtitle_type", &E::subtitleType),
        rec::field("subtitle_lang_1", &E::subtitleLang1), rec::field("subtitle_lang_2", &E::subtitleLang2),
        rec::field("subtitle_lang_3", &E::subtitleLang3), rec::field("subtitle_1", &E::subtitle1),
        rec::field("subtitle_2", &E::subtitle2), rec::field("subtitle_3", &E::subtitle3),
        rec::field("is_download", &E::isDownload), rec::field("is_bookmark", &E::isBookmark),
        rec::field("rent_buy", &E::rentBuy), rec::field("is_rent", &E::isRent),
        rec::field("rent_price", &E::rentPrice), rec::field("is_buy", &E::isBuy),
        rec::field("category_name", &E::categoryName), rec::field("stop_time", &E::stopTime)};
    // The stored form, in ascending field number.
    static constexpr auto stored = std::tuple{
        numbered(0, &E::id), numbered(1, &E::showId), numbered(2, &E::sessionId), numbered(3, &E::thumbnail),
        numbered(4, &E::landscape), numbered(5, &E::videoUploadType), numbered(6, &E::videoType),
        numbered(7, &E::subVideoType), numbered(8, &E::videoExtension), numbered(9, &E::videoDuration),
        numbered(10, &E::isPremium), numbered(11, &E::description), numbered(12, &E::status),
        numbered(13, &E::video320), numbered(14, &E::video480), numbered(15, &E::video720),
        numbered(16, &E::video1080), numbered(17, &E::securityKey), numbered(18, &E::securityIVKey),
        numbered(19, &E::savedDir), numbered(20, &E::savedFile), numbered(21, &E::subtitleType),
        numbered(22, &E::subtitleLang1), numbered(23, &E::subtitleLang2), numbered(24, &E::subtitleLang3),
        numbered(25, &E::subtitle1), numbered(26, &E::subtitle2), numbered(27, &E::subtitle3),
        numbered(28, &E::isDownload), numbered(29, &E::isBookmark), numbered(30, &E::rentBuy),
        numbered(31, &E::isRent), numbered(32, &E::rentPrice), numbered(33, &E::isBuy),
        numbered(34, &E::categoryName), numbered(35, &E::stopTime), numbered(36, &E::name),
        numbered(37, &E::typeId)};

    rec::Json toJson() const;
    QVariantMap toVariant() const { return rec::toVariant(*this); }
};

struct SessionItem {
    std::optional<qint64> id;
    std::optional<qint64> showId;
    std::optional<qint64> sessionPosition;
    std::optional<QString> name;
    std::optional<qint64> status;
    std::optional<qint64> isDownload;
    std::optional<QList<EpisodeItem>> episode;
    StoredAt storedAt;

    using S = SessionItem;
    static constexpr auto fields = std::tuple{
        rec::field("id", &S::id), rec::field("show_id", &S::showId),
        rec::field("sessionPosition", &S::sessionPosition), rec::field("name", &S::name),
        rec::field("status", &S::status), rec::field("is_download", &S::isDownload),
        rec::field("episode", &S::episode)};
    static constexpr auto stored = std::tuple{
        numbered(0, &S::id), numbered(1, &S::showId), numbered(2, &S::sessionPosition), numbered(3, &S::name),
        numbered(4, &S::status), numbered(5, &S::isDownload), numbered(6, &S::episode)};

    rec::Json toJson() const;
    QVariantMap toVariant() const { return rec::toVariant(*this); }
};

struct DownloadItem {
    std::optional<qint64> id;
    std::optional<QString> securityKey;
    std::optional<QString> securityIVKey;
    std::optional<QString> name;
    std::optional<QString> description;
    std::optional<QString> videoUrl;
    std::optional<QString> savedDir;
    std::optional<QString> savedFile;
    std::optional<qint64> videoType;
    std::optional<qint64> subVideoType;
    std::optional<qint64> typeId;
    std::optional<qint64> isPremium;
    std::optional<qint64> isBuy;
    std::optional<qint64> isRent;
    std::optional<qint64> rentBuy;
    std::optional<qint64> rentPrice;
    std::optional<qint64> isDownload;
    std::optional<qint64> videoDuration;
    std::optional<qint64> stopTime;
    std::optional<QString> videoUploadType;
    std::optional<QString> trailerUploadType;
    std::optional<QString> trailerUrl;
    std::optional<QString> releaseYear;
    std::optional<QString> landscapeImg;
    std::optional<QString> thumbnailImg;
    std::optional<QList<SessionItem>> session;
    // Set once the record is in a box: the box and the key it is stored under.
    StoredAt storedAt;

    using D = DownloadItem;
    static constexpr auto fields = std::tuple{
        rec::field("id", &D::id), rec::field("name", &D::name),
        rec::field("securityKey", &D::securityKey, rec::Secret),
        rec::field("securityIVKey", &D::securityIVKey, rec::Secret), rec::field("description", &D::description),
        rec::field("videoUrl", &D::videoUrl), rec::field("savedDir", &D::savedDir),
        rec::field("savedFile", &D::savedFile), rec::field("videoType", &D::videoType),
        rec::field("subVideoType", &D::subVideoType), rec::field("typeId", &D::typeId),
        rec::field("isPremium", &D::isPremium), rec::field("isBuy", &D::isBuy), rec::field("isRent", &D::isRent),
        rec::field("rentBuy", &D::rentBuy), rec::field("rentPrice", &D::rentPrice),
        rec::field("isDownload", &D::isDownload), rec::field("videoDuration", &D::videoDuration),
        rec::field("stopTime", &D::stopTime), rec::field("videoUploadType", &D::videoUploadType),
        rec::field("trailerUploadType", &D::trailerUploadType), rec::field("trailerUrl", &D::trailerUrl),
        rec::field("releaseYear", &D::releaseYear), rec::field("landscapeImg", &D::landscapeImg),
        rec::field("thumbnailImg", &D::thumbnailImg), rec::field("session", &D::session)};
    static constexpr auto stored = std::tuple{
        numbered(0, &D::id), numbered(1, &D::securityKey), numbered(2, &D::securityIVKey), numbered(3, &D::name),
        numbered(4, &D::description), numbered(5, &D::videoUrl), numbered(6, &D::savedDir),
        numbered(7, &D::savedFile), numbered(8, &D::videoType), numbered(9, &D::subVideoType),
        numbered(10, &D::typeId), numbered(11, &D::isPremium), numbered(12, &D::isBuy), numbered(13, &D::isRent),
        numbered(14, &D::rentBuy), numbered(15, &D::rentPrice), numbered(16, &D::isDownload),
        numbered(17, &D::videoDuration), numbered(18, &D::stopTime), numbered(19, &D::videoUploadType),
        numbered(20, &D::trailerUploadType), numbered(21, &D::trailerUrl), numbered(22, &D::releaseYear),
        numbered(23, &D::landscapeImg), numbered(24, &D::thumbnailImg), numbered(25, &D::session)};

    rec::Json toJson() const;
    QVariantMap toVariant() const { return rec::toVariant(*this); }
};

// Field by field; where a record is stored does not take part.
bool operator==(const DownloadItem &a, const DownloadItem &b);
bool operator==(const SessionItem &a, const SessionItem &b);
bool operator==(const EpisodeItem &a, const EpisodeItem &b);

// The adapters' common face: a type id, a hash that is the type id's, and equality that holds for
// two adapters of one class.
class RecordAdapter {
public:
    virtual ~RecordAdapter() = default;
    virtual int typeId() const = 0;
    friend bool operator==(const RecordAdapter &a, const RecordAdapter &b) {
        return typeid(a) == typeid(b) && a.typeId() == b.typeId();
    }
};
inline size_t qHash(const RecordAdapter &adapter, size_t seed = 0) { return ::qHash(adapter.typeId(), seed); }

template <class R, int Id>
class Adapter final : public RecordAdapter {
public:
    static constexpr int kTypeId = Id;
    int typeId() const override { return Id; }
    void write(stored::Writer &writer, const R &record) const;
    // Throws stored::RangeError when the bytes end early, core::FormatError on a value of the wrong
    // kind.
    R read(stored::Reader &reader) const;
};

using DownloadItemAdapter = Adapter<DownloadItem, 0>;
using SessionItemAdapter = Adapter<SessionItem, 1>;
using EpisodeItemAdapter = Adapter<EpisodeItem, 2>;

// The records of a box in key order, each knowing where it is stored. A stored value that does not
// read as the record is left out with a trace line, so one damaged entry never hides the others.
QList<DownloadItem> titles(const utils::Box &box);
QList<SessionItem> seasons(const utils::Box &box);
QList<EpisodeItem> episodes(const utils::Box &box);

// The file names of every picture a record of any box names; nothing when a record cannot be read.
std::optional<QSet<QString>> picturesNamedInTheStore();

// Where a keychain holds the secrets: moves the keys that records still hold in the private data
// file to it; each record loses them only once the keychain has confirmed. Run at start-up.
void moveKeysToKeychain();
// Drops the keys of downloads that no record names any more (a removed download's).
void forgetUnusedKeys();

// Lets the detail pages find and remove title records, and, once per run, removes what earlier
// runs left behind: unfinished transfers, pictures no record names, playback copies. Run before any
// box is opened.
void registerAdapters();

}  // namespace downloads

namespace utils {
template <>
struct BoxAdapter<downloads::DownloadItem> {
    static constexpr int typeId = 0;
    static QByteArray encode(const downloads::DownloadItem &item);
    static downloads::DownloadItem decode(const QByteArray &bytes);
};
template <>
struct BoxAdapter<downloads::SessionItem> {
    static constexpr int typeId = 1;
    static QByteArray encode(const downloads::SessionItem &item);
    static downloads::SessionItem decode(const QByteArray &bytes);
};
template <>
struct BoxAdapter<downloads::EpisodeItem> {
    static constexpr int typeId = 2;
    static QByteArray encode(const downloads::EpisodeItem &item);
    static downloads::EpisodeItem decode(const QByteArray &bytes);
};
}  // namespace utils
