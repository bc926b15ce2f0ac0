import QtQuick
import QtQuick.Controls.Basic
import Velmora

// The viewer's plan purchases, newest first, one card each with the status of the plan; the
// next page loads when the list is scrolled to its end.
FocusScope {
    id: page
    objectName: "subscriptionHistory"

    property string pageType
    property string prevPage
    property string reqData

    focus: true

    SubscriptionHistoryState {
        id: pageState
        objectName: "subscriptionHistoryState"
        pageType: page.pageType
        prevPage: page.prevPage
        reqData: page.reqData
        Component.onCompleted: start()
    }

    Rectangle { anchors.fill: parent; color: Theme.background }

    MyAppBarWithBack {
        id: appBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        z: 1
        title: "transactions"
        translate: true
    }

    Flickable {
        id: scroller
        objectName: "historyBody"
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: banner.top }
        contentWidth: width
        contentHeight: body.implicitHeight + 24
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        function checkEnd() {
            if (pageState.view === "list" && contentY + height >= contentHeight - 2) pageState.endReached()
        }
        onContentYChanged: checkEnd()
        onContentHeightChanged: checkEnd()

        Item {
            id: body
            y: 12
            width: scroller.width
            implicitHeight: pageState.view === "loading" ? shimmer.implicitHeight
                          : pageState.view === "list" ? cards.implicitHeight
                          : scroller.height - 24

            HistoryShimmer {
                id: shimmer
                objectName: "historyShimmer"
                visible: pageState.view === "loading"
            }
            NoData {
                objectName: "historyEmpty"
                width: parent.width
                height: parent.height
                visible: pageState.view === "empty"
                titleKey: "no_transaction_title"
                subtitleKey: "no_transaction_desc"
            }
            LoadFailedRetry {
                objectName: "historyFailed"
                width: parent.width
                anchors.verticalCenter: parent.verticalCenter
                visible: pageState.view === "failed"
                onRetry: pageState.retry()
            }
            Column {
                id: cards
                objectName: "historyCards"
                x: 15
                width: parent.width - 30
                spacing: 12
                visible: pageState.view === "list"

                Repeater {
                    model: pageState.cards
                    TransactionCard {
                        required property var modelData
                        required property int index
                        objectName: "transaction" + index
                        width: cards.width
                        card: modelData
                    }
                }
            }
        }
    }

    // A further page that failed, over the cards kept.
    LoadFailedBar {
        objectName: "historyReloadFailed"
        visible: pageState.loadFailed
        anchors.bottom: banner.top
        anchors.bottomMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 24, 560)
        onRetry: pageState.retry()
    }

    ShowBannerAd {
        id: banner
        anchors.bottom: parent.bottom
    }
}
