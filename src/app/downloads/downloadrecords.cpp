#include "downloads/downloadrecords.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <QTimer>
#include <sqlite3.h>
#include <type_traits>

#include "core/trace.h"
#include "downloads/downloadfiles.h"
#include "downloads/playbackcopy.h"
#include "provider/titledownloads.h"
#include "utils/localdatabase.h"
#include "utils/secretstore.h"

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

// Where a keychain holds the secrets, a record names its key and initialisation vector by a
// reference ("keychain:" and a random handle) and the pair lives in the keychain under
// "download/" and that handle.
const QString kReference = QStringLiteral("keychain:");
const QString kKeyName = QStringLiteral("download/");

bool isReference(const std::optional<QString> &key) { return key && key->startsWith(kReference); }

QString pairText(const QString &key, const std::optional<QString> &iv) {
    QJsonObject pair{{QStringLiteral("key"), key}};
    if (iv) pair.insert(QStringLiteral("iv"), *iv);
    return QString::fromUtf8(QJsonDocument(pair).toJson(QJsonDocument::Compact));
}

// Handles of keys on their way to the keychain that no stored record names yet.
QSet<QString> &movingHandles() {
    static QSet<QString> handles;
    return handles;
}

void seal(std::optional<QString> &key, std::optional<QString> &iv) {
    utils::SecretStore &secrets = utils::SecretStore::instance();
    if (!secrets.inKeychain() || !key || key->isEmpty() || isReference(key)) return;
    const QString pair = pairText(*key, iv);
    QString handle;
    for (const QString &name : secrets.names(kKeyName)) {
        if (secrets.value(name) == pair) {
            handle = name.mid(kKeyName.size());
            break;
        }
    }
    if (handle.isEmpty()) {
        handle = QString::number(QRandomGenerator::system()->generate64(), 16) +
                 QString::number(QRandomGenerator::system()->generate64(), 16);
        secrets.set(kKeyName + handle, pair);
    }
    key = kReference + handle;
    iv.reset();
}

void unseal(std::optional<QString> &key, std::optional<QString> &iv) {
    if (!isReference(key)) return;
    const auto pair = utils::SecretStore::instance().value(kKeyName + key->mid(kReference.size()));
    if (!pair) {
        // The reference stays, so the keys come back with the keychain on a later run.
        TRACE("download records", QStringLiteral("the keys of a download are not available this run"));
        return;
    }
    const QJsonObject object = QJsonDocument::fromJson(pair->toUtf8()).object();
    key = object.value(QStringLiteral("key")).toString();
    iv = object.contains(QStringLiteral("iv")) ? std::optional<QString>(object.value(QStringLiteral("iv")).toString())
                                               : std::nullopt;
}

template <class F>
void eachKeyPair(DownloadItem &r, F &&f);
template <class F>
void eachKeyPair(EpisodeItem &r, F &&f) {
    f(r.securityKey, r.securityIVKey);
}
template <class F>
void eachKeyPair(SessionItem &r, F &&f) {
    if (r.episode)
        for (EpisodeItem &episode : *r.episode) eachKeyPair(episode, f);
}
template <class F>
void eachKeyPair(DownloadItem &r, F &&f) {
    f(r.securityKey, r.securityIVKey);
    if (r.session)
        for (SessionItem &season : *r.session) eachKeyPair(season, f);
}

template <class R>
QByteArray encodeRecord(const R &r) {
    R sealed = r;
    eachKeyPair(sealed, seal);
    stored::Writer w;
    typename AdapterOf<R>::type().write(w, sealed);
    return w.bytes();
}

// As stored: keys held in the keychain stay references.
template <class R>
R decodeStored(const QByteArray &bytes) {
    stored::Reader reader(bytes);
    return typename AdapterOf<R>::type().read(reader);
}

template <class R>
R decodeRecord(const QByteArray &bytes) {
    R r = decodeStored<R>(bytes);
    eachKeyPair(r, unseal);
    return r;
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

namespace {

// Calls `f` with the type id, the stored record and its bytes of every entry of every box, keys
// as stored. Throws when an entry cannot be read.
template <class F>
void eachStoredRecord(F &&f) {
    utils::Statement entries(utils::LocalDatabase::instance(), "SELECT box, key, type_id, value FROM box_entries");
    while (entries.step()) {
        const QByteArray bytes = entries.blob(3);
        const QString box = entries.text(0);
        const qint64 key = entries.integer(1);
        switch (entries.integer(2)) {
        case DownloadItemAdapter::kTypeId:
            f(box, key, decodeStored<DownloadItem>(bytes), bytes);
            break;
        case SessionItemAdapter::kTypeId:
            f(box, key, decodeStored<SessionItem>(bytes), bytes);
            break;
        case EpisodeItemAdapter::kTypeId:
            f(box, key, decodeStored<EpisodeItem>(bytes), bytes);
            break;
        default:
            break;
        }
    }
}

void scheduleForget() {
    static bool scheduled = false;
    if (scheduled) return;
    scheduled = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        scheduled = false;
        // A change still under way may yet be undone: its records count once it is settled.
        if (!sqlite3_get_autocommit(utils::LocalDatabase::instance().handle())) return scheduleForget();
        forgetUnusedKeys();
    });
}

}  // namespace

void forgetUnusedKeys() {
    utils::SecretStore &secrets = utils::SecretStore::instance();
    const QStringList held = secrets.names(kKeyName);
    if (held.isEmpty()) return;
    QSet<QString> named = movingHandles();
    try {
        eachStoredRecord([&named](const QString &, qint64, auto record, const QByteArray &) {
            eachKeyPair(record, [&named](std::optional<QString> &key, std::optional<QString> &) {
                if (isReference(key)) named.insert(key->mid(kReference.size()));
            });
        });
    } catch (const std::exception &e) {
        // A record that cannot be read may name any key: none goes.
        TRACE("forgetUnusedKeys", e.what());
        return;
    }
    for (const QString &name : held)
        if (!named.contains(name.mid(kKeyName.size()))) secrets.remove(name);
}

void moveKeysToKeychain() {
    utils::SecretStore &secrets = utils::SecretStore::instance();
    if (!secrets.inKeychain()) return;
    struct Move {
        QString box;
        qint64 key;
        QByteArray before;
        QByteArray after;
    };
    QList<Move> moves;
    try {
        eachStoredRecord([&](const QString &box, qint64 key, auto record, const QByteArray &bytes) {
            bool clear = false;
            eachKeyPair(record, [&clear](std::optional<QString> &k, std::optional<QString> &) {
                if (k && !k->isEmpty() && !isReference(k)) clear = true;
            });
            if (!clear) return;
            eachKeyPair(record, [](std::optional<QString> &k, std::optional<QString> &iv) {
                seal(k, iv);
                if (isReference(k)) movingHandles().insert(k->mid(kReference.size()));
            });
            stored::Writer w;
            typename AdapterOf<decltype(record)>::type().write(w, record);
            moves.push_back({box, key, bytes, w.bytes()});
        });
    } catch (const std::exception &e) {
        TRACE("moveKeysToKeychain", e.what());
        return;
    }
    if (moves.isEmpty()) return;
    // The keys leave the records only once the keychain holds them; a record changed meanwhile
    // keeps its own and moves on a later start.
    secrets.whenKept([moves] {
        try {
            for (const Move &move : moves) {
                utils::Statement(utils::LocalDatabase::instance(),
                                 "UPDATE box_entries SET value = ?3 WHERE box = ?1 AND key = ?2 AND value = ?4")
                    .bind(1, move.box)
                    .bind(2, move.key)
                    .bindBlob(3, move.after)
                    .bindBlob(4, move.before)
                    .run();
            }
            utils::LocalDatabase::instance().scrub();
        } catch (const std::exception &e) {
            TRACE("moveKeysToKeychain", e.what());
        }
        movingHandles().clear();
    });
}

void registerAdapters() {
    if (!titledownloads::reader()) titledownloads::install(std::make_shared<TitleRecords>());
    utils::ObjectStore::setRemovalListener(&scheduleForget);
    // Once per run, before any download can start: what an earlier run left half-done goes,
    // the pictures of downloads that never got their record included.
    static bool swept = false;
    if (!swept) {
        swept = true;
        sweepUnfinished();
        if (const auto named = picturesNamedInTheStore()) sweepPictures(*named);
        wipePlaybackCopies();
        forgetUnusedKeys();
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
