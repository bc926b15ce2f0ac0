#pragma once
#include <QtQml/qqml.h>

#include "pages/details/contentshowdetailsstate.h"

// The browser layout of a show: the desktop show page's state (seasons, episodes, resume
// position) with the browser layout's own playback rules, its rent package, a share button of
// its own and its links opened by address.
class WebContentShowDetailsState : public ContentShowDetailsState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString webRentLabel READ webRentLabel NOTIFY actionsChanged)
public:
    explicit WebContentShowDetailsState(QObject *parent = nullptr);

    QString webRentLabel() const;

    QCoro::Task<> openPlayer(QString playType) override;

protected:
    bool directorThroughAdGate() const override { return false; }
    QString rentProductPackage(const contentdetailmodel::Result &record) const override;
    void openPersonPage(qint64 id, const QString &name) override;
    void openRelatedPage(qint64 videoType, qint64 typeId, qint64 videoId, qint64 subVideoType) override;
    void openViewAllPage() override;
};
