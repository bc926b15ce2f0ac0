#pragma once
#include "auth/oauthflowrunner.h"

namespace auth {

// The desktop's runner: a window of its own ("Authenticate", over the main window) with a web
// view on an off-the-record profile, so nothing the viewer types or the provider sets (cookies,
// cache) reaches the disk. The view stops at the redirect address and completes the flow with it;
// closing the window cancels. There is no time limit: the viewer decides.
class WebViewOAuthFlowRunner : public OAuthFlowRunner {
public:
    QCoro::Task<QUrl> authenticate(QUrl authorization, QUrl redirect) override;
};

}  // namespace auth
