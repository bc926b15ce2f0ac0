#pragma once
// The download folder and the names of what goes into it, and the keys of a download.
#include <QSet>
#include <QString>
#include <optional>

namespace downloads {

// A file's own name inside the download folder is never longer than this many bytes, well under
// the 255 of common file systems.
inline constexpr int kMaxNameLength = 120;
// Unfinished transfers carry this ending until they are complete and checked.
inline constexpr char kPartSuffix[] = ".part";

// Keeps only ASCII letters, digits and underscores.
QString cleanName(const QString &text);

// "<title>_<title id>_<user id>[_KID].<extension>", the title part cut to fit.
QString titleFileName(const std::optional<QString> &title, std::optional<qint64> titleId, const QString &userId,
                      bool kids, const std::optional<QString> &extension);
// "<season>_Ep<position + 1>_<episode id>_<user id>[_KID].<extension>"; "mp4" when the episode
// has no extension.
QString episodeFileName(const std::optional<QString> &season, int episodePosition, std::optional<qint64> episodeId,
                        const QString &userId, bool kids, const std::optional<QString> &extension);

// Deletes a downloaded file: only a file (never a folder) whose canonical path lies inside the
// download folder; a missing file is skipped. Returns whether a file was deleted.
bool removeDownloadedFile(const QString &path);

// Removes every unfinished transfer left in the download folder by an earlier run.
void sweepUnfinished();
// Removes the pictures of downloads ("port_…" and "land_…" files) whose file names are not in
// `named`: those of downloads that failed or were cut off before their record was stored.
void sweepPictures(const QSet<QString> &named);

}  // namespace downloads

namespace Utils {

// The folder for downloaded files: the app's data folder + "downloads", private to the user.
std::optional<QString> _getSavedDir();
// The download folder, created (0700) when missing. Throws std::runtime_error when it cannot be.
QString prepareSaveDir();
// The same folder for an episode; the names only go to the trace log.
QString prepareShowSaveDir(const QString &showName, const QString &seasonName);

// `length` characters drawn uniformly from A-Z, a-z and 0-9 with the system's secure random source.
QString generateRandomKey(int length);
// Each UTF-8 byte as two lowercase hexadecimal digits.
QString convertToHex(const QString &text);

}  // namespace Utils
