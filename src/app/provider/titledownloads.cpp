/*
 * Removes a downloaded title: its record from the box, then its files from disk. Stored records
 * are decoded by the installed Reader, so removeTitle matches nothing before install has run. File
 * paths are resolved and compared with the download root before deletion.
 */
#include "provider/titledownloads.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/apppaths.h"
#include "core/trace.h"

namespace titledownloads {

namespace {
std::shared_ptr<const Reader> &installed() {
    // Created on first use, so install works even during static initialisation of another source
    // file.
    static std::shared_ptr<const Reader> current;
    return current;
}
}  // namespace

void install(std::shared_ptr<const Reader> reader) { installed() = std::move(reader); }
std::shared_ptr<const Reader> reader() { return installed(); }

QString downloadRoot() { return QDir(core::AppPaths::data()).filePath(QStringLiteral("downloads")); }

bool liesInside(const QString &path, const QString &root) {
    if (path.isEmpty()) return false;
    // Resolves links and ".." parts, and gives an empty text for a path that does not exist.
    const QString file = QFileInfo(path).canonicalFilePath();
    const QString folder = QFileInfo(root).canonicalFilePath();
    if (file.isEmpty() || folder.isEmpty()) return false;
    // The added slash keeps a sibling out: /d/downloads2/a does not lie inside /d/downloads, and
    // neither does the folder itself.
    return file.startsWith(folder + QLatin1Char('/'));
}

bool removeDownloadedFile(const QString &path) {
    if (path.isEmpty() || !QFileInfo::exists(path)) return false;
    const QFileInfo canonical(QFileInfo(path).canonicalFilePath());
    if (!liesInside(path, downloadRoot()) || !canonical.isFile()) {
        TRACE("removeDownloadedFile", QStringLiteral("kept a path outside the download folder"));
        return false;
    }
    return QFile::remove(canonical.filePath());
}

bool removeTitle(const utils::Box &box, std::optional<qint64> videoId, std::optional<qint64> videoType,
                 std::optional<qint64> subVideoType) {
    const std::shared_ptr<const Reader> current = reader();
    bool removed = false;
    const QList<utils::BoxEntry> entries = box.entries();
    if (current) {
        for (const utils::BoxEntry &stored : entries) {
            const std::optional<Entry> entry = current->read(stored);
            // Absent ids match only absent ids; an absent id does not equal 0.
            if (!entry || entry->id != videoId || entry->videoType != videoType ||
                entry->subVideoType != subVideoType)
                continue;
            // The record goes first, and the results of the file deletions are ignored, so true is
            // returned even when a file stays behind.
            box.remove(stored.key);
            removed = true;
            for (const QString &file : entry->files) removeDownloadedFile(file);
            break;
        }
    }
    if (box.count() == 0) box.clear();
    return removed;
}

}  // namespace titledownloads
