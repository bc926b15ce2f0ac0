import QtQuick
import Velmora

// A screen's error state when its first load got no usable reply: what failed, a retry button,
// and the page's own ways to reload (a pull down past the top, F5) reporting `retry` as well.
Item {
    id: root

    property alias titleKey: body.titleKey
    property alias subtitleKey: body.subtitleKey
    signal retry()

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, body.implicitHeight + 40)
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragOverBounds

        LoadFailedRetry {
            id: body
            width: Math.min(scroller.width - 40, 560)
            x: (scroller.width - width) / 2
            y: Math.max(20, (scroller.height - implicitHeight) / 2)
            onRetry: root.retry()
        }
    }

    PullToRefresh {
        anchors.top: parent.top
        flickable: scroller
        visible: root.visible
        onPulled: root.retry()
    }
}
