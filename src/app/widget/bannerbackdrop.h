#pragma once
#include <QImage>
#include <QObject>
#include <QQmlParserStatus>
#include <QSize>
#include <QUrl>
#include <QtQml/qqml.h>

// The home banner's background as one opaque picture: the catalogue picture cropped to the
// banner, darkened from the top and towards the bottom, drawn once off the interface thread.
// While the slides turn every frame then copies one opaque picture; a picture under two
// gradients would be blended over the whole banner in each of those frames.
//
// `file` is the picture's local file (a CachedImage's source); `pictureShare` the part of the
// banner's height the picture covers (the rest, at the bottom, stays black); `source` the
// address to give an Image, whose sourceSize should be the banner's size. The element makes the
// picture known to its engine when it is created.
class BannerBackdrop : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QUrl file READ file WRITE setFile NOTIFY sourceChanged)
    Q_PROPERTY(qreal pictureShare READ pictureShare WRITE setPictureShare NOTIFY sourceChanged)
    Q_PROPERTY(QUrl source READ source NOTIFY sourceChanged)
public:
    using QObject::QObject;

    QUrl file() const { return m_file; }
    void setFile(const QUrl &file);
    qreal pictureShare() const { return m_pictureShare; }
    void setPictureShare(qreal share);
    QUrl source() const;

    void classBegin() override;
    void componentComplete() override {}

    // The picture of `file` drawn into a `box` of pixels as the banner shows it: cropped to cover
    // the top `pictureShare` of it, black below, with the banner's shading. A null image when the
    // file is no picture.
    static QImage paint(const QString &file, QSize box, qreal pictureShare);

signals:
    void sourceChanged();

private:
    QUrl m_file;
    qreal m_pictureShare = 1;
};
