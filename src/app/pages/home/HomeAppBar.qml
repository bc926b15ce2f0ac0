import QtQuick
import Qt5Compat.GraphicalEffects
import Velmora

// The pinned bar over the home page: the application icon, the subscribe button (the plan's
// name once one is bought) and the avatar that opens the settings. Transparent while the frame
// shows its bars, dark while they are hidden.
Item {
    id: bar
    objectName: "homeAppBar"

    property HomeState home

    height: Theme.appBarHeight

    Rectangle {
        objectName: "appBarBackground"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.8)
        opacity: BottombarProvider.appbarVisible ? 0 : 1
        Behavior on opacity { NumberAnimation { duration: 300 } }
    }

    MyImage {
        id: icon
        objectName: "appIcon"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: 12
        width: 100 - 24
        name: "appicon.png"
        fit: "contain"
    }

    Rectangle {
        id: pill
        objectName: bar.home.subscribeBought ? "subscribedPill" : "subscribePill"
        visible: bar.home.subscribeVisible
        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        height: 30
        width: Math.min(pillRow.implicitWidth + 24, bar.width - 100 - 80)
        radius: 15
        color: bar.home.subscribeBought ? Qt.rgba(0.98, 0.63, 0.2, 0.18) : Qt.rgba(0, 0, 0, 0.45)
        border.width: 1
        border.color: bar.home.subscribeBought ? Theme.accentDark : Theme.accent

        Row {
            id: pillRow
            anchors.centerIn: parent
            spacing: 4
            MyImage {
                width: 15
                height: 15
                anchors.verticalCenter: parent.verticalCenter
                visible: !bar.home.subscribeBought
                name: "ic_subscribe.png"
                fit: "contain"
            }
            MyText {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, pill.width - 24 - (bar.home.subscribeBought ? 0 : 19))
                text: bar.home.subscribeBought ? bar.home.packageName : "subscribe"
                multilanguage: !bar.home.subscribeBought
                color: bar.home.subscribeBought ? "white" : Theme.accent
                fontsize: 13
                fontweight: Font.DemiBold
                maxline: 1
                overflow: Text.ElideRight
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: bar.home.tapSubscribe()
        }
    }

    Item {
        id: avatar
        objectName: "appBarAvatar"
        anchors.right: parent.right
        anchors.rightMargin: 15
        anchors.verticalCenter: parent.verticalCenter
        width: 23
        height: 23

        MyImage {
            anchors.centerIn: parent
            width: 20
            height: 20
            visible: bar.home.avatarKind === "stuff"
            name: "ic_stuff.png"
            color: "white"
            fit: "contain"
        }
        MyImage {
            anchors.fill: parent
            visible: bar.home.avatarKind === "kids"
            name: "kids.png"
            fit: "cover"
        }
        Item {
            anchors.fill: parent
            visible: bar.home.avatarKind === "image"
            layer.enabled: visible
            layer.effect: OpacityMask {
                maskSource: Rectangle { width: 23; height: 23; radius: 11.5 }
            }
            MyUserNetworkImage {
                anchors.fill: parent
                url: bar.home.avatarUrl
            }
        }
        MouseArea {
            anchors.fill: parent
            anchors.margins: -8
            cursorShape: Qt.PointingHandCursor
            onClicked: bar.home.openSettings()
        }
    }
}
