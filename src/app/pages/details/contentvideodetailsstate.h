#pragma once
#include <QtQml/qqml.h>

#include "pages/details/detailpagestate.h"

// The video detail page: one video title with its trailer, information, action buttons (the
// download button among them), cast, director and related titles.
class ContentVideoDetailsState : public DetailPageState {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ContentVideoDetailsState(QObject *parent = nullptr);
    // Closing: the details and download holders are cleared only after a download reached its end.
    ~ContentVideoDetailsState() override;

    QString watchLabel() const override { return QStringLiteral("watch_now"); }
    bool watchLabelIsKey() const override { return true; }
    double watchProgress() const override;
    bool startOverShown() const override;
    QVariantMap downloadButton() const override;

    Q_INVOKABLE void watch() override;
    Q_INVOKABLE void tapDownload() override;
    QCoro::Task<> openPlayer(QString playType) override;
    QCoro::Task<> downloadTap();

    // Whether the viewer's titles box holds this title as completely downloaded. A box that is
    // not open holds nothing.
    static bool isInDownload(const contentdetailmodel::Result &title);

protected:
    // A page that leaves the details in their holder when it closes, whatever the downloads did.
    struct KeepHolderOnClose {};
    ContentVideoDetailsState(QObject *parent, KeepHolderOnClose);

    bool raisesLoadingOnDataStep() const override { return true; }
    void afterDetailLoaded(const contentdetailmodel::Result &record) override;
    std::optional<QString> durationPart(const contentdetailmodel::Result &record) const override;
    bool premium(const contentdetailmodel::Result &record) const override;
    bool directorThroughAdGate() const override { return false; }
    std::optional<qint64> moreStopTime() const override;
    void toggleBookmark() override;
    void toggleLike() override;
    QCoro::Task<> afterPlayer(bool result) override;
    void downloadAfterSignIn() override;

private:
    void checkAndDownload(const contentdetailmodel::Result &title);
    QCoro::Task<> downloadSheet(contentdetailmodel::Result title);

    bool m_keepHolderOnClose = false;
};
