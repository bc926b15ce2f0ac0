#include "downloads/downloadrecords.h"

#include <QFileInfo>
#include <QSet>
#include <type_traits>

#include "core/trace.h"
#include "downloads/downloadfiles.h"
#include "downloads/playbackcopy.h"
#include "provider/titledownloads.h"
#include "utils/localdatabase.h"

namespace downloads {

namespace {

template <class T>
struct AdapterOf;
template <>
struct AdapterOf<DownloadItem> {
    using type = DownloadItemAdapter;
};
template <>
struct AdapterOf<SessionItem> {
    using type = SessionItemAdapter;
};
template <>
struct AdapterOf<EpisodeItem> {
    using type = EpisodeItemAdapter;
};

template <class R>
constexpr int fieldCount() {
    return int(std::tuple_size_v<std::remove_cvref_t<decltype(R::stored)>>);
}

template <class R>
void writeFields(stored::Writer &w, const R &r);

void writeSlot(stored::Writer &w, const std::optional<qint64> &v) { v ? w.integer(*v) : w.absent(); }
void writeSlot(stored::Writer &w, const std::optional<QString> &v) { v ? w.text(*v) : w.absent(); }
void writeSlot(stored::Writer &w, const std::optional<rec::AnyJson> &v) { stored::writeAny(w, v); }
template <class T>
void writeSlot(stored::Writer &w, const std::optional<QList<T>> &v) {
    if (!v) return w.absent();
    w.listHeader(quint32(v->size()));
    for (const T &item : *v) {
        w.recordHeader(AdapterOf<T>::type::kTypeId, fieldCount<T>());
        std::apply([&](const auto &...f) { ((w.byte(quint8(f.number)), writeSlot(w, item.*(f.member))), ...); },
                   T::stored);
    }
}

template <class R>
void writeFields(stored::Writer &w, const R &r) {
    w.byte(quint8(fieldCount<R>()));
    std::apply([&](const auto &...f) { ((w.byte(quint8(f.number)), writeSlot(w, r.*(f.member))), ...); },
               R::stored);
}

template <class R>
R fromFields(const stored::Value &record);

void readSlot(std::optional<qint64> &out, const stored::Value *v, int number) { out = stored::toInteger(v, number); }
void readSlot(std::optional<QString> &out, const stored::Value *v, int number) { out = stored::toText(v, number); }
void readSlot(std::optional<rec::AnyJson> &out, const stored::Value *v, int) { out = stored::toAny(v); }
template <class T>
void readSlot(std::optional<QList<T>> &out, const stored::Value *v, int number) {
    out.reset();
    if (!v || v->kind == stored::Absent) return;
    if (v->kind != stored::List)
        throw core::FormatError("field " + std::to_string(number) + " holds no list");
    QList<T> list;
    list.reserve(qsizetype(v->list.size()));
    for (const stored::Value &element : v->list) {
        if (element.kind != stored::Record || element.typeId != AdapterOf<T>::type::kTypeId)
            throw core::FormatError("field " + std::to_string(number) + " holds an element of another type");
        list.push_back(fromFields<T>(element));
    }
    out = std::move(list);
}

template <class R>
R fromFields(const stored::Value &record) {
    R r{};
    std::apply([&](const auto &...f) { (readSlot(r.*(f.member), record.field(f.number), f.number), ...); },
               R::stored);
    return r;
}

template <class R>
bool sameFields(const R &a, const R &b) {
    return std::apply([&](const auto &...f) { return ((a.*(f.member) == b.*(f.member)) && ...); }, R::stored);
}

template <class R>
QByteArray encodeRecord(const R &r) {
    stored::Writer w;
    typename AdapterOf<R>::type().write(w, r);
    return w.bytes();
}

template <class R>
R decodeRecord(const QByteArray &bytes) {
    stored::Reader reader(bytes);
    return typename AdapterOf<R>::type().read(reader);
}

template <class R>
QList<R> readBox(const utils::Box &box) {
    QList<R> out;
    for (const utils::BoxEntry &entry : box.entries()) {
        if (entry.typeId != AdapterOf<R>::type::kTypeId) {
            TRACE("download records", QStringLiteral("skipped entry %1 of %2: type id %3")
                                          .arg(entry.key).arg(box.name()).arg(entry.typeId));
            continue;
        }
        try {
            R r = decodeRecord<R>(entry.bytes);
            r.storedAt = StoredAt{box.name(), entry.key};
            out.push_back(std::move(r));
        } catch (const std::exception &e) {
            TRACE("download records", QStringLiteral("skipped unreadable entry %1 of %2: %3")
                                          .arg(entry.key).arg(box.name(), QString::fromUtf8(e.what())));
        }
    }
    return out;
}

// An absent list is written as an empty one in the map form.
template <class R>
rec::Json jsonWithList(const R &r, const char *listKey) {
    rec::Json j = rec::writeJson(r);
    if (j[listKey].is_null()) j[listKey] = rec::Json::array();
    return j;
}

class TitleRecords final : public titledownloads::Reader {
public:
    std::optional<titledownloads::Entry> read(const utils::BoxEntry &stored) const override {
        if (stored.typeId != DownloadItemAdapter::kTypeId) return std::nullopt;
        DownloadItem item;
        try {
            item = decodeRecord<DownloadItem>(stored.bytes);
        } catch (const std::exception &e) {
            TRACE("download records", QStringLiteral("unreadable title entry %1: %2")
                                          .arg(stored.key).arg(QString::fromUtf8(e.what())));
            return std::nullopt;
        }
        titledownloads::Entry entry;
        entry.id = item.id;
        entry.videoType = item.videoType;
        entry.subVideoType = item.subVideoType;
        entry.files = {item.savedFile.value_or(QString()), item.landscapeImg.value_or(QString()),
                       item.thumbnailImg.value_or(QString())};
        return entry;
    }
};

}  // namespace

template <class R, int Id>
void Adapter<R, Id>::write(stored::Writer &writer, const R &record) const {
    writeFields(writer, record);
}

template <class R, int Id>
R Adapter<R, Id>::read(stored::Reader &reader) const {
    return fromFields<R>(reader.recordFields());
}

template class Adapter<DownloadItem, 0>;
template class Adapter<SessionItem, 1>;
template class Adapter<EpisodeItem, 2>;

rec::Json DownloadItem::toJson() const { return jsonWithList(*this, "session"); }
rec::Json SessionItem::toJson() const { return jsonWithList(*this, "episode"); }
rec::Json EpisodeItem::toJson() const { return rec::writeJson(*this); }

bool operator==(const DownloadItem &a, const DownloadItem &b) { return sameFields(a, b); }
bool operator==(const SessionItem &a, const SessionItem &b) { return sameFields(a, b); }
bool operator==(const EpisodeItem &a, const EpisodeItem &b) { return sameFields(a, b); }

QList<DownloadItem> titles(const utils::Box &box) { return readBox<DownloadItem>(box); }
QList<SessionItem> seasons(const utils::Box &box) { return readBox<SessionItem>(box); }
QList<EpisodeItem> episodes(const utils::Box &box) { return readBox<EpisodeItem>(box); }

namespace {

void addPictures(QSet<QString> &names, const EpisodeItem &item) {
    for (const auto &path : {item.thumbnail, item.landscape})
        if (path) names.insert(QFileInfo(*path).fileName());
}

void addPictures(QSet<QString> &names, const SessionItem &item) {
    for (const EpisodeItem &episode : item.episode.value_or(QList<EpisodeItem>{})) addPictures(names, episode);
}

void addPictures(QSet<QString> &names, const DownloadItem &item) {
    for (const auto &path : {item.thumbnailImg, item.landscapeImg})
        if (path) names.insert(QFileInfo(*path).fileName());
    for (const SessionItem &season : item.session.value_or(QList<SessionItem>{})) addPictures(names, season);
}

}  // namespace

std::optional<QSet<QString>> picturesNamedInTheStore() {
    QSet<QString> names;
    try {
        utils::Statement entries(utils::LocalDatabase::instance(), "SELECT type_id, value FROM box_entries");
        while (entries.step()) {
            const QByteArray bytes = entries.blob(1);
            switch (entries.integer(0)) {
            case utils::BoxAdapter<DownloadItem>::typeId:
                addPictures(names, utils::BoxAdapter<DownloadItem>::decode(bytes));
                break;
            case utils::BoxAdapter<SessionItem>::typeId:
                addPictures(names, utils::BoxAdapter<SessionItem>::decode(bytes));
                break;
            case utils::BoxAdapter<EpisodeItem>::typeId:
                addPictures(names, utils::BoxAdapter<EpisodeItem>::decode(bytes));
                break;
            default:
                break;
            }
        }
    } catch (const std::exception &e) {
        // A record that cannot be read may name any picture: none is taken for an orphan.
        TRACE("picturesNamedInTheStore", e.what());
        return std::nullopt;
    }
    return names;
}

void registerAdapters() {
    if (!titledownloads::reader()) titledownloads::install(std::make_shared<TitleRecords>());
    // Once per run, before any download can start: what an earlier run left half-done goes,
    // the pictures of downloads that never got their record included.
    static bool swept = false;
    if (!swept) {
        swept = true;
        sweepUnfinished();
        if (const auto named = picturesNamedInTheStore()) sweepPictures(*named);
        wipePlaybackCopies();
    }
}

}  // namespace downloads

namespace utils {
QByteArray BoxAdapter<downloads::DownloadItem>::encode(const downloads::DownloadItem &item) {
    return downloads::encodeRecord(item);
}
downloads::DownloadItem BoxAdapter<downloads::DownloadItem>::decode(const QByteArray &bytes) {
    return downloads::decodeRecord<downloads::DownloadItem>(bytes);
}
QByteArray BoxAdapter<downloads::SessionItem>::encode(const downloads::SessionItem &item) {
    return downloads::encodeRecord(item);
}
downloads::SessionItem BoxAdapter<downloads::SessionItem>::decode(const QByteArray &bytes) {
    return downloads::decodeRecord<downloads::SessionItem>(bytes);
}
QByteArray BoxAdapter<downloads::EpisodeItem>::encode(const downloads::EpisodeItem &item) {
    return downloads::encodeRecord(item);
}
downloads::EpisodeItem BoxAdapter<downloads::EpisodeItem>::decode(const QByteArray &bytes) {
    return downloads::decodeRecord<downloads::EpisodeItem>(bytes);
}
}  // namespace utils
