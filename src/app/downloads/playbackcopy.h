#pragma once
// The playable copy of a downloaded video: its audio and video streams copied, without
// re-encoding, through the demuxer's decryption with the download's key, into a private folder of
// the user's temporary files. The stored files are not encrypted by the download itself, so for
// them this is a plain stream copy.
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

namespace downloads {

// The folder of the playback copies: 0700, owned by this user, never a symbolic link. Throws
// std::runtime_error when such a folder cannot be had.
QString playbackFolder();
// Where the copy of `storedFile` goes: the playback folder and the stored file's own name.
QString playbackCopyPath(const QString &storedFile);
// The whole seconds of a duration in microseconds; fractions are dropped.
qint64 wholeSeconds(qint64 durationUs);
// Copy progress from the processed time: its nearest whole second over the total, within 0 to 1;
// nothing while the total is unknown (0).
std::optional<double> copyProgress(qint64 processedMs, qint64 totalSeconds);
// Deletes the playback copies left by an earlier run.
void wipePlaybackCopies();
// Deletes one playback copy; only files inside the playback folder are touched.
void removePlaybackCopy(const QString &copy);

}  // namespace downloads

namespace Utils {

// Makes the playable copy of a downloaded video and completes with its path, or with nothing
// when the stored file is missing or the copy fails. Progress (0 to 1) goes to the player holder,
// starting from 0. The copy runs on a worker thread; when `context` (the player page) goes first,
// the copy is cancelled and nothing is left behind. The copy is deleted when `context` goes.
// The key and the initialisation vector are never logged.
QCoro::Task<std::optional<QString>> decryptUsingFFMPEG(QString storedFile, QString key, QString iv,
                                                       QObject *context);

}  // namespace Utils
