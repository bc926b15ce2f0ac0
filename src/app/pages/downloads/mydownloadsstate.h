#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>
#include <optional>

#include "downloads/downloadrecords.h"

// The downloads page: one row per title downloaded in the session (guest, user, or the user's
// kids profile), read from the session's titles box, never from the backend. A movie plays from
// its stored file; a show opens its downloaded episodes.
class MyDownloadsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "home" (the no-connection screen) gives the page no back control.
    Q_PROPERTY(QString fromPage READ fromPage WRITE setFromPage NOTIFY fromPageChanged)
    Q_PROPERTY(bool withBack READ withBack NOTIFY fromPageChanged)
    // One map per title, in the box's order: name, isShow, picture, infoLine, premium, rent.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
public:
    explicit MyDownloadsState(QObject *parent = nullptr);

    QString fromPage() const { return m_fromPage; }
    void setFromPage(const QString &fromPage);
    bool withBack() const { return m_fromPage != QLatin1String("home"); }
    QVariantList rows() const;

    // Absent until the first load.
    const std::optional<QList<downloads::DownloadItem>> &myDownloadsList() const { return m_myDownloadsList; }

    // Loads the list after the page's first frame.
    Q_INVOKABLE void start();
    // Reads the titles box again; a box that is not open leaves the list as it is.
    Q_INVOKABLE void getData();
    // A tap on a row: a movie plays, a show opens its episodes and the list is read again when
    // that page closes.
    Q_INVOKABLE void openRow(int position);
    Q_INVOKABLE void openPlayer(int position);
    // The more sheet of a movie.
    Q_INVOKABLE void openMore(int position);
    // An entry of the more sheet `sheet` (an item of it) for the movie at `position`.
    Q_INVOKABLE void sheetChose(QObject *sheet, int position, const QString &entry);
    // Deletes the movie at `position` with its files; true when the page is still shown at the end.
    bool deleteFromDownloads(int position);

signals:
    void changed();
    void fromPageChanged();

private:
    QCoro::Task<> openEpisodes(downloads::DownloadItem show);
    const downloads::DownloadItem *at(int position) const;

    QString m_fromPage;
    std::optional<QList<downloads::DownloadItem>> m_myDownloadsList;
};
