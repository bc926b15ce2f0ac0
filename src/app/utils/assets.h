#pragma once
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqml.h>

// Where the application's packaged files lie: the `data` folder beside the program, holding
// "assets/images/" (pictures) and "assets/locales/" (interface texts). The folder is found from
// the program's own location, never from the working directory.
class Assets : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // <program folder>/data unless setDataFolder chose another (tests do).
    static QString dataFolder();
    static void setDataFolder(const QString &folder);

    // Path of a packaged file named as the application names it ("assets/images/nodata.png").
    static QString path(const QString &assetName);
    static QString imagesFolder();
    static QString localesFolder();

    // A packaged picture by its file name under "assets/images/".
    Q_INVOKABLE static QUrl image(const QString &name);
    // A file of this machine as an address pictures can be loaded from.
    Q_INVOKABLE static QUrl fileUrl(const QString &path) { return QUrl::fromLocalFile(path); }
    // The portrait fallback picture.
    Q_INVOKABLE static QUrl noImagePortrait();
};
