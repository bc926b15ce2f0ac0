#pragma once
#include <QtQml/qqml.h>

#include "pages/details/contentvideodetailsstate.h"

// The browser layout of a video title: the desktop video page's state with the browser
// layout's own playback request, its rent package, a share button of its own and its links
// opened by address. It has no download and no options sheet.
class WebContentVideoDetailsState : public ContentVideoDetailsState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString webRentLabel READ webRentLabel NOTIFY actionsChanged)
public:
    explicit WebContentVideoDetailsState(QObject *parent = nullptr);

    QString webRentLabel() const;
    QVariantMap downloadButton() const override { return {{QStringLiteral("shown"), false}}; }

    QCoro::Task<> openPlayer(QString playType) override;

protected:
    QString rentProductPackage(const contentdetailmodel::Result &record) const override;
    void openPersonPage(qint64 id, const QString &name) override;
    void openRelatedPage(qint64 videoType, qint64 typeId, qint64 videoId, qint64 subVideoType) override;
    void openViewAllPage() override;
};
