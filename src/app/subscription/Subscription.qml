import QtQuick
import QtQuick.Controls.Basic
import Velmora

// The plans page: the service's plans in a carousel, the way to the transaction history and to
// the support team.
FocusScope {
    id: page
    objectName: "subscription"

    property string pageType

    focus: true

    SubscriptionState {
        id: pageState
        objectName: "subscriptionState"
        pageType: page.pageType
        Component.onCompleted: start()
    }

    Rectangle { anchors.fill: parent; color: Theme.background }

    MyAppBarWithBack {
        id: appBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        z: 1
        title: "subsciption"
        translate: true
    }

    Flickable {
        id: scroller
        objectName: "subscriptionBody"
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: banner.top }
        contentWidth: width
        contentHeight: body.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Item {
            id: body
            width: scroller.width
            implicitHeight: pageState.view === "loading" ? shimmer.implicitHeight
                          : pageState.view === "failed" ? failed.implicitHeight + 40
                          : pageState.view === "nodata" ? scroller.height
                          : plansColumn.implicitHeight

            SubscribeShimmer {
                id: shimmer
                objectName: "subscriptionShimmer"
                visible: pageState.view === "loading"
            }
            LoadFailedRetry {
                id: failed
                objectName: "subscriptionFailed"
                y: 20
                width: parent.width
                visible: pageState.view === "failed"
                onRetry: pageState.retry()
            }
            NoData {
                objectName: "subscriptionNoData"
                width: parent.width
                height: scroller.height
                visible: pageState.view === "nodata"
            }

            Column {
                id: plansColumn
                objectName: "subscriptionPlans"
                width: parent.width
                visible: pageState.view === "plans"
                spacing: 0

                Item { width: 1; height: 15 }
                MyText {
                    x: 20
                    width: parent.width - 40
                    text: "subscriptiondesc"
                    multilanguage: true
                    color: "white"
                    fontweight: Font.DemiBold
                    fontsize: 16
                    textalign: Text.AlignHCenter
                }
                Item { width: 1; height: 20 }

                PlanCarousel {
                    id: carousel
                    objectName: "planCarousel"
                    width: parent.width
                    height: Math.max(300, Responsive.windowHeight * 0.45)
                    plans: pageState.plans
                    onChosen: index => pageState.choosePlan(index)
                }

                Item { width: 1; height: 20 }
                Rectangle {
                    id: historyButton
                    objectName: "historyButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: pageState.showHistoryButton
                    width: historyText.implicitWidth + 30
                    height: historyText.implicitHeight + 16
                    radius: 5
                    color: historyMouse.containsMouse ? "#FF1A1A1A" : "transparent"
                    border.width: activeFocus ? 2 : 1
                    border.color: activeFocus ? "white" : Theme.accent
                    activeFocusOnTab: true
                    Keys.onReturnPressed: pageState.openHistory()
                    Keys.onEnterPressed: pageState.openHistory()
                    Keys.onSpacePressed: pageState.openHistory()
                    MyText {
                        id: historyText
                        anchors.centerIn: parent
                        text: "view_transactions"
                        multilanguage: true
                        color: Theme.accent
                        fontsize: 13
                        fontweight: Font.Medium
                        maxline: 1
                    }
                    MouseArea {
                        id: historyMouse
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: pageState.openHistory()
                    }
                }
                Item { width: 1; height: historyButton.visible ? 25 : 5 }

                MyText {
                    x: 20
                    width: parent.width - 40
                    text: "subscription_issue_help"
                    multilanguage: true
                    color: "white"
                    fontsize: 14
                    textalign: Text.AlignHCenter
                }
                Item { width: 1; height: 8 }
                Rectangle {
                    id: contactRow
                    objectName: "contactSupport"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: contactContent.implicitWidth + 16
                    height: 36
                    radius: 5
                    color: contactMouse.containsMouse ? "#FF1A1A1A" : "transparent"
                    border.width: activeFocus ? 2 : 0
                    border.color: "white"
                    activeFocusOnTab: true
                    Keys.onReturnPressed: pageState.openContact()
                    Keys.onEnterPressed: pageState.openContact()
                    Keys.onSpacePressed: pageState.openContact()
                    Row {
                        id: contactContent
                        anchors.centerIn: parent
                        spacing: 8
                        MyImage {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 18
                            height: 18
                            name: "ic_calling.png"
                            color: Theme.accent
                            fit: "contain"
                        }
                        MyText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "contact_support_team"
                            multilanguage: true
                            color: Theme.accent
                            fontweight: Font.DemiBold
                            fontsize: 14
                            maxline: 1
                        }
                    }
                    MouseArea {
                        id: contactMouse
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: pageState.openContact()
                    }
                }
                Item { width: 1; height: 25 }
            }
        }
    }

    ShowBannerAd {
        id: banner
        anchors.bottom: parent.bottom
    }
}
