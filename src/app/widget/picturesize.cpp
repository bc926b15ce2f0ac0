#include "widget/picturesize.h"

#include <QHash>
#include <QImageReader>
#include <algorithm>

QSize PictureSize::ofFile(const QUrl &file) {
    // Pictures are laid out on the interface thread only.
    static QHash<QUrl, QSize> known;
    if (const auto it = known.constFind(file); it != known.constEnd()) return *it;
    const QSize size = file.isLocalFile() ? QImageReader(file.toLocalFile()).size() : QSize();
    const QSize kept = size.isValid() ? size : QSize();
    known.insert(file, kept);
    return kept;
}

QSizeF PictureSize::toDecode(qreal boxWidth, qreal boxHeight, QSize natural, qreal pixelRatio, bool stretched) {
    if (natural.width() <= 0 || natural.height() <= 0 || stretched) return {boxWidth, boxHeight};
    const qreal across = boxWidth * pixelRatio / natural.width();
    const qreal down = boxHeight * pixelRatio / natural.height();
    // The decoder scales a fitted picture as it does a cropped one: by the larger ratio.
    const qreal scale = std::max(across, down);
    // The decoder scales the size by the pixel ratio again.
    if (scale >= 1) return {natural.width() / pixelRatio, natural.height() / pixelRatio};
    return {boxWidth, boxHeight};
}
