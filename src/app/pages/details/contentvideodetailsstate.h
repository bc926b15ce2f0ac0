#pragma once
#include <QtQml/qqml.h>

#include "pages/details/detailpagestate.h"

// The video detail page: one video title with its trailer, information, cast, director and
// related titles.
class ContentVideoDetailsState : public DetailPageState {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ContentVideoDetailsState(QObject *parent = nullptr);
    // Closing: the details and download holders are cleared only after a download reached its end.
    ~ContentVideoDetailsState() override;

protected:
    bool raisesLoadingOnDataStep() const override { return true; }
    void afterDetailLoaded(const contentdetailmodel::Result &record) override;
    std::optional<QString> durationPart(const contentdetailmodel::Result &record) const override;
    bool premium(const contentdetailmodel::Result &record) const override;
    bool directorThroughAdGate() const override { return false; }
};
