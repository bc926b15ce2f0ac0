#pragma once
// The OAuth flow runner: shows an authorization page to the viewer and completes with the
// address the page finally sends the viewer to: the redirect address, with the provider's answer
// in its query or fragment. Nothing listens on the redirect's port; the runner's own view stops
// the navigation there, so no other program on the machine can catch the answer.
#include <QCoro/QCoroTask>
#include <QUrl>
#include <memory>

namespace auth {

// True when `candidate` is the redirect address itself: same scheme, host and port and the same
// path ("" and "/" alike); its query and fragment are the answer and may be anything. Any other
// address, however much of the redirect it contains, is not.
bool isRedirectTarget(const QUrl &candidate, const QUrl &redirect);

class OAuthFlowRunner {
public:
    virtual ~OAuthFlowRunner() = default;

    // Completes with the whole redirect address. Fails with SignInError "User canceled" when
    // the viewer closes the page first, "Webview is not available" when none can be shown.
    virtual QCoro::Task<QUrl> authenticate(QUrl authorization, QUrl redirect) = 0;

    // The runner of the application: the web-view window unless a test replaced it.
    static OAuthFlowRunner &instance();
    // Replaces the runner (tests); null brings the web-view window back.
    static void setInstance(std::unique_ptr<OAuthFlowRunner> runner);
};

}  // namespace auth
