#pragma once
#include <QObject>
#include <QSize>
#include <QSizeF>
#include <QUrl>
#include <QtQml/qqml.h>

// The sizes pictures are decoded at. A picture drawn smaller than it is gets decoded at the size
// drawn: on screen it looks as sharp as a mipmapped one, it takes less memory, and no mipmaps
// are made (a software renderer compiles a shader for each kind of picture it makes them for).
class PictureSize : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The picture's own size, from its file's header (read once per file); an empty size when
    // the file is missing or no picture.
    Q_INVOKABLE static QSize ofFile(const QUrl &file);

    // The decode size (in the box's logical pixels, as an Image's sourceSize takes it) of a
    // picture of `natural` pixels drawn in a box of `boxWidth` by `boxHeight`: the box when the
    // picture is drawn smaller than it is, else the picture's own size, so the decoder never
    // scales it up. A stretched picture (`stretched`) is decoded at the box: the decoder only
    // ever shrinks it. An unknown size decodes at the box too.
    Q_INVOKABLE static QSizeF toDecode(qreal boxWidth, qreal boxHeight, QSize natural, qreal pixelRatio,
                                       bool stretched);
};
