#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqml.h>

// A network picture as QML shows it: set `url`, and `source` becomes the picture's file in the
// disk cache once it is there. An empty or failing address ends in the Error status.
class CachedImage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QUrl source READ source NOTIFY stateChanged)
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
public:
    enum Status { Null, Loading, Ready, Error };
    Q_ENUM(Status)

    explicit CachedImage(QObject *parent = nullptr) : QObject(parent) {}

    QString url() const { return m_url; }
    void setUrl(const QString &url);
    QUrl source() const { return m_source; }
    Status status() const { return m_status; }

signals:
    void urlChanged();
    void stateChanged();

private:
    void setState(Status status, const QUrl &source);
    static QCoro::Task<> load(QPointer<CachedImage> self, QString url, int generation);

    QString m_url;
    QUrl m_source;
    Status m_status = Null;
    int m_generation = 0;
};
