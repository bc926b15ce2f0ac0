import QtQuick
import Velmora

// A load that got no reply: the empty-state picture with the failure texts and a retry button.
Column {
    id: root

    // Interface-text keys of what failed and what to do.
    property string titleKey: "page_load_failed"
    property string subtitleKey: "page_load_failed_desc"

    signal retry()

    spacing: 16

    NoData {
        width: parent.width
        height: contentHeight
        titleKey: root.titleKey
        subtitleKey: root.subtitleKey
    }
    ActionButton {
        objectName: "retryButton"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 160
        radius: 22
        label: "retry"
        onClicked: root.retry()
    }
}
