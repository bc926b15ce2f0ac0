#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QUrl>
#include <QtQml/qqml.h>

// A network picture as QML shows it: set `url`, and `source` becomes the picture's file in the
// disk cache once it is there, and `naturalSize` the picture's own size (told before `source`, so
// a decode size bound to it is in place when the picture starts loading). An empty or failing
// address ends in the Error status.
class CachedImage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QUrl source READ source NOTIFY stateChanged)
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    Q_PROPERTY(QSize naturalSize READ naturalSize NOTIFY naturalSizeChanged)
public:
    enum Status { Null, Loading, Ready, Error };
    Q_ENUM(Status)

    explicit CachedImage(QObject *parent = nullptr) : QObject(parent) {}

    QString url() const { return m_url; }
    void setUrl(const QString &url);
    QUrl source() const { return m_source; }
    Status status() const { return m_status; }
    QSize naturalSize() const { return m_naturalSize; }

signals:
    void urlChanged();
    void stateChanged();
    void naturalSizeChanged();

private:
    void setState(Status status, const QUrl &source);
    static QCoro::Task<> load(QPointer<CachedImage> self, QString url, int generation);

    QString m_url;
    QUrl m_source;
    Status m_status = Null;
    QSize m_naturalSize;
    int m_generation = 0;
};
