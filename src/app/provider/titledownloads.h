#pragma once
// What the detail holders need of the downloaded-title records kept in the viewer's titles box:
// the ids of an entry and the files it names. The downloads subsystem owns the records and
// installs the reader of its stored form; until a reader is installed no entry is recognised.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "utils/objectstore.h"

namespace titledownloads {

struct Entry {
    std::optional<qint64> id;
    std::optional<qint64> videoType;
    std::optional<qint64> subVideoType;
    QStringList files;  // full paths of the title's video and pictures; empty texts allowed
};

class Reader {
public:
    virtual ~Reader() = default;
    // The entry's ids and files; nullopt when the stored value is not a title record.
    virtual std::optional<Entry> read(const utils::BoxEntry &stored) const = 0;
};

void install(std::shared_ptr<const Reader> reader);
std::shared_ptr<const Reader> reader();

// The folder every downloaded file is written below.
QString downloadRoot();
// True when `path` names an existing file whose canonical path lies inside `root`.
bool liesInside(const QString &path, const QString &root);

// Deletes a downloaded file: only a file, never a folder, and only when its canonical path lies
// inside the download root; a missing file is skipped. Every deletion of a download goes through
// here, so a record naming a file elsewhere can never delete it. Returns whether a file went.
bool removeDownloadedFile(const QString &path);

// Removes the first entry of `box` whose three ids equal the given ones, and deletes those of
// its files that lie inside the download root; a box left without entries is cleared. Returns
// whether an entry was removed.
bool removeTitle(const utils::Box &box, std::optional<qint64> videoId, std::optional<qint64> videoType,
                 std::optional<qint64> subVideoType);

}  // namespace titledownloads
