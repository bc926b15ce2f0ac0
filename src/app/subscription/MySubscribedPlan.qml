import QtQuick
import QtQuick.Controls.Basic
import Velmora

// The viewer's plan in force, the way to a better plan, and the plans bought to follow it.
FocusScope {
    id: page
    objectName: "mySubscribedPlan"

    property string pageType

    focus: true

    MySubscribedPlanState {
        id: pageState
        objectName: "mySubscribedPlanState"
        pageType: page.pageType
        Component.onCompleted: start()
    }

    Rectangle { anchors.fill: parent; color: Theme.background }

    MyAppBarWithBack {
        id: appBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        z: 1
        title: "my_subscription"
        translate: true
    }

    Item {
        id: body
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: parent.bottom }

        PageLoaderWithStroke {
            objectName: "myPlanSpinner"
            anchors.centerIn: parent
            visible: pageState.view === "loading"
        }
        LoadFailedRetry {
            objectName: "myPlanFailed"
            width: parent.width
            anchors.verticalCenter: parent.verticalCenter
            visible: pageState.view === "failed"
            onRetry: pageState.retry()
        }
        Column {
            objectName: "myPlanNone"
            anchors.centerIn: parent
            width: Math.min(parent.width - 40, 520)
            spacing: 10
            visible: pageState.view === "noplan"
            NoData {
                width: parent.width
                height: 260
                titleKey: "no_purchase_plan"
                subtitleKey: "no_purchase_plan_desc"
            }
            SubscribeButton {
                objectName: "subscribeNow"
                anchors.horizontalCenter: parent.horizontalCenter
                caption: "subscribe_now"
                onClicked: pageState.openPlans()
            }
        }

        Flickable {
            id: scroller
            objectName: "myPlanBody"
            anchors.fill: parent
            visible: pageState.view === "plan"
            contentWidth: width
            contentHeight: column.implicitHeight + 40
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: column
                x: 20
                y: 20
                width: scroller.width - 40
                spacing: 20

                Item {
                    width: parent.width
                    height: Math.max(75, title.implicitHeight)
                    MyText {
                        id: title
                        objectName: "myPlanTitle"
                        anchors { left: parent.left; right: appIcon.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
                        text: pageState.topTitleText
                        color: "white"
                        fontweight: Font.Bold
                        fontsize: 20
                        maxline: 3
                    }
                    MyImage {
                        id: appIcon
                        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                        width: 160
                        height: 75
                        name: "appicon.png"
                        fit: "contain"
                    }
                }
                PlanPanel {
                    objectName: "currentPlanPanel"
                    width: parent.width
                    plan: pageState.currentPlan
                    validity: pageState.validity
                }
                Item {
                    width: parent.width
                    height: Math.max(upgradeText.implicitHeight, upgrade.height)
                    MyText {
                        id: upgradeText
                        anchors { left: parent.left; right: upgrade.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
                        text: "upgrade_plan_desc"
                        multilanguage: true
                        color: "white"
                        fontsize: 14
                        maxline: 3
                    }
                    SubscribeButton {
                        id: upgrade
                        objectName: "upgradeNow"
                        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                        caption: "upgrade_now"
                        onClicked: pageState.openPlans()
                    }
                }
                Rectangle { width: parent.width; height: 0.5; color: Theme.grey }
                MyText {
                    objectName: "upcomingHeading"
                    width: parent.width
                    visible: pageState.upcomingPlans.length > 0
                    text: "upcoming_subscription"
                    multilanguage: true
                    color: "white"
                    fontweight: Font.Bold
                    fontsize: 18
                }
                Column {
                    id: upcomingColumn
                    objectName: "upcomingPlans"
                    width: parent.width
                    spacing: 15
                    visible: pageState.upcomingPlans.length > 0
                    Repeater {
                        model: pageState.upcomingPlans
                        Item {
                            id: upcoming
                            required property var modelData
                            required property int index
                            objectName: "upcomingPlan" + index
                            width: upcomingColumn.width
                            height: panel.implicitHeight
                            PlanPanel {
                                id: panel
                                width: parent.width
                                plan: upcoming.modelData
                                validity: upcoming.modelData.validity
                            }
                            Rectangle {
                                anchors.fill: parent
                                radius: 12
                                color: Qt.rgba(0, 0, 0, 0.6)
                            }
                            Rectangle {
                                objectName: "lockBadge"
                                anchors.centerIn: parent
                                width: Math.min(parent.width - 16, lockColumn.implicitWidth + 24)
                                height: Math.min(parent.height - 16, lockColumn.implicitHeight + 20)
                                radius: 8
                                color: "#FF1A1A1A"
                                Column {
                                    id: lockColumn
                                    anchors.centerIn: parent
                                    spacing: 6
                                    MyImage {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        width: 24
                                        height: 24
                                        name: "ic_lock.png"
                                        color: "white"
                                        fit: "contain"
                                    }
                                    MyText {
                                        text: "unlocking_soon"
                                        multilanguage: true
                                        color: "white"
                                        fontsize: 13
                                        maxline: 1
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
