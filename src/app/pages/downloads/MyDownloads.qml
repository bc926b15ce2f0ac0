import QtQuick
import QtQuick.Controls.Basic
import Velmora

// The downloads page: every title downloaded in this session, playable without a connection.
FocusScope {
    id: page
    objectName: "myDownloads"

    // "home", "settings" or empty: where the page was opened from.
    property string fromPage

    focus: true

    MyDownloadsState {
        id: pageState
        objectName: "myDownloadsState"
        fromPage: page.fromPage
        Component.onCompleted: start()
    }

    Rectangle { anchors.fill: parent; color: Theme.background }

    Loader {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        height: Theme.appBarHeight
        z: 1
        sourceComponent: pageState.withBack ? withBack : withoutBack
        Component { id: withBack; MyAppBarWithBack { title: "downloads"; translate: true } }
        Component { id: withoutBack; MyAppBar { titleKey: "downloads" } }
    }

    Item {
        id: listArea
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: banner.top

        NoData {
            objectName: "myDownloadsEmpty"
            anchors.fill: parent
            visible: pageState.rows.length === 0
            titleKey: "no_downloads"
        }

        Flickable {
            id: scroller
            objectName: "myDownloadsList"
            anchors.fill: parent
            visible: pageState.rows.length > 0
            contentWidth: width
            contentHeight: column.implicitHeight + 16
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: column
                x: 8
                y: 8
                width: scroller.width - 16
                spacing: 8

                Repeater {
                    model: pageState.rows
                    DownloadRow {
                        required property var modelData
                        required property int index
                        objectName: "downloadRow" + index
                        width: column.width
                        entry: modelData
                        cornerIcon: modelData.isShow ? "ic_viewall.png" : "ic_more.png"
                        onActivated: pageState.openRow(index)
                        onPlayClicked: pageState.openPlayer(index)
                        onCornerClicked: modelData.isShow ? pageState.openRow(index) : pageState.openMore(index)
                        onActiveFocusChanged: if (activeFocus) scroller.contentY = Math.max(0,
                            Math.min(y + height + 8 - scroller.height, Math.max(scroller.contentY, 0), y))
                    }
                }
            }
        }
    }

    ShowBannerAd {
        id: banner
        anchors.bottom: parent.bottom
    }
}
