import QtQuick
import QtWebEngine
import Velmora

// The in-app web view: the web engine's view, reporting what it does to its bridge and asking it
// before every navigation (see WebViewBridge).
WebEngineView {
    id: view

    required property WebViewBridge bridge

    settings.javascriptCanOpenWindows: false
    settings.localContentCanAccessFileUrls: false
    settings.localContentCanAccessRemoteUrls: false
    settings.pluginsEnabled: false

    // A "javascript:" link runs inside the page without any navigation the bridge could refuse:
    // a listener of our own, apart from the page's scripts, cancels its activation.
    readonly property string linkGuard: "document.addEventListener('click', function (event) {"
        + " var node = event.target;"
        + " while (node && !(node.tagName === 'A' && node.hasAttribute('href'))) node = node.parentElement;"
        + " if (node && /^\\s*javascript:/i.test(node.getAttribute('href'))) {"
        + "  event.preventDefault(); event.stopImmediatePropagation(); } }, true);"

    Connections {
        target: view.bridge
        function onLoadRequested(url) {
            if (view.url.toString() === url.toString()) view.reload()
            else view.url = url
        }
    }
    Component.onCompleted: {
        const guard = WebEngine.script()
        guard.name = "linkGuard"
        guard.sourceCode = linkGuard
        guard.injectionPoint = WebEngineScript.DocumentCreation
        guard.worldId = WebEngineScript.ApplicationWorld
        guard.runsOnSubFrames = true
        userScripts.insert(guard)
        // A load the bridge asked for before this view existed.
        if (url.toString() === "" && bridge.url.toString() !== "" && !bridge.failed) url = bridge.url
    }

    onNavigationRequested: request => {
        if (!view.bridge.allowNavigation(request.url, request.isMainFrame))
            request.action = WebEngineNavigationRequest.IgnoreRequest
    }
    // Links that ask for a window of their own open in this view.
    onNewWindowRequested: request => {
        if (view.bridge.allowNavigation(request.requestedUrl, true)) view.url = request.requestedUrl
    }
    onLoadingChanged: info => {
        switch (info.status) {
        case WebEngineView.LoadStartedStatus:
            view.bridge.reportLoadStarted(info.url)
            break
        case WebEngineView.LoadSucceededStatus:
        case WebEngineView.LoadStoppedStatus:
            view.bridge.reportLoadFinished(info.url, true, "")
            break
        case WebEngineView.LoadFailedStatus:
            // An address the bridge refused stops here too; only a page's own failure counts.
            view.bridge.reportLoadFinished(info.url,
                info.errorDomain === WebEngineView.NoErrorDomain || info.errorCode === -3, info.errorString)
            break
        }
    }
    onLoadProgressChanged: view.bridge.reportProgress(loadProgress)
    onUrlChanged: view.bridge.reportUrl(url)
    onTitleChanged: view.bridge.reportTitle(title)
    onJavaScriptConsoleMessage: (level, message, lineNumber, sourceID) => view.bridge.reportConsoleMessage(message)
}
