#pragma once
#include <QtQml/qqml.h>

#include "pages/tv/activetvstate.h"

// The browser layout's TV panel: the TV page's code and sending, with the backend's own
// message as the answer the viewer sees.
class WebActiveTVState : public ActiveTVState {
    Q_OBJECT
    QML_ELEMENT
public:
    using ActiveTVState::ActiveTVState;

protected:
    void answered(const LoginRegisterModel &reply) override;
};
