import QtQuick
import Velmora

// The dialog host: the body for the kind word, over the page below. The body closes the
// dialog with its answer; a body this build does not have shows its name.
FocusScope {
    id: dialogs
    objectName: "webDialogs"

    property string dialogType
    property string text

    // As large as the dialog frame lets it be.
    implicitWidth: 100000
    implicitHeight: 100000
    focus: true

    WebDialogsState { id: host }
    readonly property string bodyName: host.bodyFor(dialogType)

    // The navigator's back request: the body answers it (the device-limit page with false).
    function allowBack() {
        if (body.item && body.item.backRequested) body.item.backRequested()
        return false
    }

    Loader {
        id: body
        anchors.fill: parent
        focus: true
        source: PageRegistry.contains(dialogs.bodyName) ? "qrc:/qt/qml/Velmora/" + dialogs.bodyName + ".qml" : ""
        onLoaded: if (item.hasOwnProperty("text")) item.text = dialogs.text
    }
    Connections {
        target: body.item
        ignoreUnknownSignals: true
        function onClosed(result) { Navigator.popRouteOf(dialogs, result) }
    }
}
