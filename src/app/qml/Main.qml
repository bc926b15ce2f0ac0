import QtQuick
import Velmora

// The root of the window: the routes of the root navigator, then the snack bar, the toast and
// the busy overlay above them. Arabic lays everything out from right to left.
Item {
    id: root
    objectName: "appRoot"
    width: 1280
    height: 720

    // The first page, when the library holds it.
    property string firstPage: "Splash"
    // The program's window runs the start-up and opens the first page; windows of tests that
    // borrow this root only get the navigator and the layers above it.
    property bool startup: false

    LayoutMirroring.enabled: Translations.rightToLeft
    LayoutMirroring.childrenInherit: true

    Binding { target: Responsive; property: "windowWidth"; value: root.width }
    Binding { target: Responsive; property: "windowHeight"; value: root.height }

    // The window's own clear paints the background: a rectangle over the whole window, and each
    // page's own of the same colour, would be filled again on every frame, a cost the software
    // renderer pays for each of their pixels while the banner slides.
    Binding {
        target: root.Window.window
        property: "color"
        value: Theme.background
        when: root.Window.window !== null
    }

    Item {
        id: routeHost
        objectName: "routeHost"
        anchors.fill: parent
    }

    SnackBarHost {
        anchors.fill: parent
        z: 10
    }

    ToastHost {
        anchors.fill: parent
        z: 20
        routes: routeHost
    }

    Loader {
        objectName: "loadingOverlay"
        anchors.fill: parent
        z: 30
        active: LoadingOverlay.shown
        sourceComponent: LoadingUi { focus: true }
        onLoaded: item.forceActiveFocus()
        onActiveChanged: if (!active) Navigator.restoreFocus()
    }

    MyAppState {
        id: appState
        objectName: "myApp"
    }

    Component.onCompleted: {
        Navigator.attach(routeHost)
        if (!startup) return
        // Before the first page: the start-up's first-frame step runs ahead of the page's.
        appState.initState()
        // In the browser-layout mode the first page is the one at the initial address.
        if (WebRouter.enabled) {
            WebRouter.start()
            return
        }
        if (PageRegistry.contains(firstPage)) Navigator.pushPage(firstPage, {}, false)
    }
}
