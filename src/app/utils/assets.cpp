/*
 * Builds the paths and addresses of packaged files from one data folder, which is looked up again
 * on each call, so an override takes effect at once.
 */
#include "utils/assets.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString &overriddenFolder() {
    static QString folder;
    return folder;
}
}  // namespace

QString Assets::dataFolder() {
    if (!overriddenFolder().isEmpty()) return overriddenFolder();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data"));
}

void Assets::setDataFolder(const QString &folder) {
    // A relative folder is made absolute now, so a later change of working directory does not move
    // it. An empty one restores the default.
    overriddenFolder() = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
}

QString Assets::path(const QString &assetName) { return QDir(dataFolder()).filePath(assetName); }

QString Assets::imagesFolder() { return path(QStringLiteral("assets/images")); }

QString Assets::localesFolder() { return path(QStringLiteral("assets/locales")); }

QUrl Assets::image(const QString &name) {
    return QUrl::fromLocalFile(QDir(imagesFolder()).filePath(name));
}

QUrl Assets::noImagePortrait() { return image(QStringLiteral("no_image_port.png")); }
