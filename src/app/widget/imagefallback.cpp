/*
 * Picks one of two packaged picture names, by comparing the box's sides or, for a person, by a
 * mark anywhere in the address; no state is kept.
 */
#include "widget/imagefallback.h"

namespace {
const QString kPortrait = QStringLiteral("no_image_port.png");
const QString kLandscape = QStringLiteral("no_image_land.png");
}  // namespace

QString ImageFallback::noImgPicture(qreal width, qreal height) {
    return height > width ? kPortrait : kLandscape;
}

QString ImageFallback::loadingPicture(qreal width, qreal height) {
    return width > height ? kLandscape : kPortrait;
}

QString ImageFallback::userPicture(const QString &url) {
    return url.contains(QLatin1String("land_")) ? kLandscape : kPortrait;
}
