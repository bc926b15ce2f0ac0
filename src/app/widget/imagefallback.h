#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

// Which packaged picture stands in for a network picture, by the box it fills.
class ImageFallback : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // An address holding "no_img" is never fetched: a taller-than-wide box shows the portrait
    // picture fitted to its width, any other box (a square one too) the landscape one.
    Q_INVOKABLE static QString noImgPicture(qreal width, qreal height);
    Q_INVOKABLE static bool noImgFitsWidth(qreal width, qreal height) { return height > width; }
    // While a catalogue picture loads and when it fails: the landscape picture for a wider-than-
    // tall box, the portrait one otherwise (a square one too).
    Q_INVOKABLE static QString loadingPicture(qreal width, qreal height);
    // While a picture of a person loads and when it fails: by the address.
    Q_INVOKABLE static QString userPicture(const QString &url);
    Q_INVOKABLE static bool isNoImage(const QString &url) {
        return url.contains(QLatin1String("no_img"));
    }
};
