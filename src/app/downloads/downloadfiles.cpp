#include "downloads/downloadfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <stdexcept>

#include "core/trace.h"
#include "provider/titledownloads.h"

namespace downloads {

namespace {
QString withExtension(const QString &base, const QString &extension) { return base + QLatin1Char('.') + extension; }

// The user part of a name: separators keep "A1" + id 23 apart from "A12" + id 3.
QString ownerPart(const QString &userId, bool kids) {
    QString part = QLatin1Char('_') + cleanName(userId);
    if (kids) part += QStringLiteral("_KID");
    return part;
}

QString fitted(QString free, const QString &fixedTail, const QString &extension) {
    const int room = kMaxNameLength - int(fixedTail.size()) - int(extension.size()) - 1 - int(sizeof kPartSuffix);
    if (free.size() > room) free.truncate(qMax(0, room));
    return free;
}
}  // namespace

QString cleanName(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_') out += c;
    }
    return out;
}

QString titleFileName(const std::optional<QString> &title, std::optional<qint64> titleId, const QString &userId,
                      bool kids, const std::optional<QString> &extension) {
    const QString ext = cleanName(extension.value_or(QStringLiteral("mp4")));
    const QString tail = QLatin1Char('_') + QString::number(titleId.value_or(0)) + ownerPart(userId, kids);
    return withExtension(fitted(cleanName(title.value_or(QString())), tail, ext) + tail, ext);
}

QString episodeFileName(const std::optional<QString> &season, int episodePosition, std::optional<qint64> episodeId,
                        const QString &userId, bool kids, const std::optional<QString> &extension) {
    QString ext = cleanName(extension.value_or(QString()));
    if (extension.value_or(QString()).isEmpty()) ext = QStringLiteral("mp4");
    const QString tail = QStringLiteral("_Ep") + QString::number(episodePosition + 1) + QLatin1Char('_') +
                         QString::number(episodeId.value_or(0)) + ownerPart(userId, kids);
    return withExtension(fitted(cleanName(season.value_or(QString())), tail, ext) + tail, ext);
}

bool removeDownloadedFile(const QString &path) { return titledownloads::removeDownloadedFile(path); }

void sweepUnfinished() {
    const QString root = titledownloads::downloadRoot();
    QDirIterator it(root, {QStringLiteral("*") + QLatin1String(kPartSuffix)}, QDir::Files | QDir::Hidden);
    while (it.hasNext()) removeDownloadedFile(it.next());
}

void sweepPictures(const QSet<QString> &named) {
    const QString root = titledownloads::downloadRoot();
    QDirIterator it(root, {QStringLiteral("port_*.png"), QStringLiteral("land_*.png")}, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!named.contains(it.fileName())) removeDownloadedFile(path);
    }
}

}  // namespace downloads

namespace Utils {

std::optional<QString> _getSavedDir() { return titledownloads::downloadRoot(); }

QString prepareSaveDir() {
    const std::optional<QString> dir = _getSavedDir();
    if (!dir) throw std::runtime_error("no folder for downloaded files");
    if (!QDir().mkpath(*dir)) throw std::runtime_error("the download folder cannot be created");
    // Downloaded files are the user's own: nobody else lists or reads them.
    QFile::setPermissions(*dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return *dir;
}

QString prepareShowSaveDir(const QString &showName, const QString &seasonName) {
    TRACE("prepareShowSaveDir show", showName);
    TRACE("prepareShowSaveDir season", seasonName);
    return prepareSaveDir();
}

QString generateRandomKey(int length) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QRandomGenerator *random = QRandomGenerator::system();
    QString out;
    out.reserve(length);
    for (int i = 0; i < length; ++i) out += QLatin1Char(kAlphabet[random->bounded(62u)]);
    return out;
}

QString convertToHex(const QString &text) { return QString::fromLatin1(text.toUtf8().toHex()); }

}  // namespace Utils
