/*
 * Builds an image address from the file and the picture share, and answers that address with a
 * painted picture. A change of either property changes the address, which makes the Image ask
 * again; the provider splits it back into its parts and hands them to paint(). All that paint()
 * needs travels in the address, so the loader's thread never touches the QML element. The provider
 * must be registered before an Image uses the address, hence the work in classBegin, ahead of the
 * element's property bindings.
 */
#include "widget/bannerbackdrop.h"

#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <algorithm>
#include <cmath>

namespace {

const QString kProvider = QStringLiteral("velmorabackdrop");

// Asked on the picture loader's thread (the Image is asynchronous): it only reads a file and
// paints, and holds nothing.
class BackdropProvider : public QQuickImageProvider {
public:
    BackdropProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

    // The id is "<picture share>/<file address, percent-encoded>".
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override {
        // The share is a plain number without a slash, so the first slash always ends it. An id
        // without one, with an unreadable number or with a file that is not local gives a null
        // image.
        const qsizetype slash = id.indexOf(QLatin1Char('/'));
        if (slash < 0) return {};
        bool ok = false;
        const qreal share = id.left(slash).toDouble(&ok);
        const QUrl file(QUrl::fromPercentEncoding(id.mid(slash + 1).toUtf8()));
        if (!ok || !file.isLocalFile()) return {};
        QImage image = BannerBackdrop::paint(file.toLocalFile(), requestedSize, share);
        if (size) *size = image.size();
        return image;
    }
};

}  // namespace

void BannerBackdrop::setFile(const QUrl &file) {
    if (file == m_file) return;
    m_file = file;
    emit sourceChanged();
}

void BannerBackdrop::setPictureShare(qreal share) {
    // Clamped before the comparison, so a share of 1.2 set over 1.0 counts as no change.
    share = std::clamp(share, 0.0, 1.0);
    if (qFuzzyCompare(share, m_pictureShare)) return;
    m_pictureShare = share;
    emit sourceChanged();
}

QUrl BannerBackdrop::source() const {
    if (!m_file.isLocalFile()) return {};
    // Four decimals, so 0.62 becomes 0.6200; shares that differ only beyond that give the same
    // address and the same picture.
    return QUrl(QStringLiteral("image://%1/%2/%3")
                    .arg(kProvider, QString::number(m_pictureShare, 'f', 4),
                         QString::fromLatin1(QUrl::toPercentEncoding(m_file.toString()))));
}

void BannerBackdrop::classBegin() {
    QQmlEngine *engine = qmlEngine(this);
    // The provider is shared by all elements of an engine: the first one adds it and the engine
    // then owns it. Adding it again would replace the one in use.
    if (engine && !engine->imageProvider(kProvider)) engine->addImageProvider(kProvider, new BackdropProvider);
}

QImage BannerBackdrop::paint(const QString &file, QSize box, qreal pictureShare) {
    QImageReader reader(file);
    const QSize natural = reader.size();
    if (!natural.isValid() || natural.isEmpty()) return {};
    // An Image without a sourceSize asks for no particular size; the picture's own size is used
    // then.
    if (!box.isValid() || box.isEmpty()) box = natural;
    // At least one row, even for a share of 0, so that the scaling below never gets an empty
    // height.
    const int pictureHeight = std::clamp(int(std::lround(box.height() * pictureShare)), 1, box.height());

    // Cropped as an Image's PreserveAspectCrop does: scaled to cover, centred. Decoded at that
    // size when it is smaller than the picture, as a decoder shrinks cheaper than a painter.
    const QSize cover = natural.scaled(box.width(), pictureHeight, Qt::KeepAspectRatioByExpanding);
    if (cover.width() < natural.width()) reader.setScaledSize(cover);
    const QImage picture = reader.read();
    if (picture.isNull()) return {};

    QImage canvas(box, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(0, 0, box.width(), pictureHeight);
    const QRectF target((box.width() - cover.width()) / 2.0, (pictureHeight - cover.height()) / 2.0,
                        cover.width(), cover.height());
    painter.drawImage(target, picture);
    // The shading below spans the whole box, not just the picture's part.
    painter.setClipping(false);

    // The two gradients meet at half the box's height, both fully transparent there, so no seam
    // shows; the lower one ends in solid black.
    const qreal half = box.height() / 2.0;
    QLinearGradient top(0, 0, 0, half);
    top.setColorAt(0.0, QColor(0, 0, 0, 230));
    top.setColorAt(0.35, QColor(0, 0, 0, 128));
    top.setColorAt(0.7, QColor(0, 0, 0, 26));
    top.setColorAt(1.0, QColor(0, 0, 0, 0));
    painter.fillRect(QRectF(0, 0, box.width(), half), top);
    QLinearGradient bottom(0, half, 0, box.height());
    bottom.setColorAt(0.0, QColor(0, 0, 0, 0));
    bottom.setColorAt(0.15, QColor(0, 0, 0, 26));
    bottom.setColorAt(0.3, QColor(0, 0, 0, 77));
    bottom.setColorAt(0.45, QColor(0, 0, 0, 128));
    bottom.setColorAt(0.6, QColor(0, 0, 0, 179));
    bottom.setColorAt(0.8, QColor(0, 0, 0, 230));
    bottom.setColorAt(1.0, QColor(0, 0, 0, 255));
    painter.fillRect(QRectF(0, half, box.width(), box.height() - half), bottom);
    return canvas;
}
