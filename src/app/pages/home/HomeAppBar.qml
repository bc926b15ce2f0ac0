import QtQuick
import Velmora

// The pinned bar over the home page: the application icon, the subscribe button (the plan's
// name once one is bought) and the avatar that opens the settings. Transparent over the banner
// while the frame shows its bars, dark while they are hidden, and solid once the rows scroll
// under it: its icons never sit over a row's title. Tab reaches the subscribe button and the
// avatar; Enter or Space presses them.
Item {
    id: bar
    objectName: "homeAppBar"

    property HomeState home
    // The page has left its top: rows pass under the bar.
    property bool overRows: false

    height: Theme.appBarHeight

    Rectangle {
        objectName: "appBarBackground"
        anchors.fill: parent
        color: bar.overRows ? Theme.background : Qt.rgba(0, 0, 0, 0.8)
        opacity: BottombarProvider.appbarVisible && !bar.overRows ? 0 : 1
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

    Item {
        id: pill
        objectName: bar.home.subscribeBought ? "subscribedPill" : "subscribePill"
        readonly property bool bought: bar.home.subscribeBought
        visible: bar.home.subscribeVisible
        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        height: 30
        // From the label's natural width: the label's own width follows the pill's.
        width: Math.min((bought ? 0 : 19) + pillLabel.implicitWidth + 24, Math.max(60, parent.width - 100 - 80))

        // A capsule: bought, a purple-to-red fill with an amber outline; otherwise a dark
        // see-through fill with an outline running amber, orange, red, purple.
        Canvas {
            id: pillShape
            objectName: "subscribePillShape"
            anchors.fill: parent
            onWidthChanged: requestPaint()
            Connections {
                target: pill
                function onBoughtChanged() { pillShape.requestPaint() }
            }
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                const w = width, h = height, r = h / 2, b = 1
                ctx.beginPath()
                ctx.moveTo(r, b / 2)
                ctx.lineTo(w - r, b / 2)
                ctx.arc(w - r, h / 2, r - b / 2, -Math.PI / 2, Math.PI / 2)
                ctx.lineTo(r, h - b / 2)
                ctx.arc(r, h / 2, r - b / 2, Math.PI / 2, Math.PI * 3 / 2)
                ctx.closePath()
                if (pill.bought) {
                    const fill = ctx.createLinearGradient(0, 0, w, 0)
                    fill.addColorStop(0, "#792BEC")
                    fill.addColorStop(1, "#EC2B4E")
                    ctx.fillStyle = fill
                    ctx.strokeStyle = "#FAA134"
                } else {
                    ctx.fillStyle = Qt.rgba(0, 0, 0, 0.4)
                    const edge = ctx.createLinearGradient(0, 0, w, 0)
                    edge.addColorStop(0, "#FAA134")
                    edge.addColorStop(1 / 3, "#F49510")
                    edge.addColorStop(2 / 3, "#EC2B4E")
                    edge.addColorStop(1, "#792BEC")
                    ctx.strokeStyle = edge
                }
                ctx.fill()
                ctx.lineWidth = b
                ctx.stroke()
            }
        }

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
                id: pillLabel
                objectName: "pillLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, pill.width - 24 - (pill.bought ? 0 : 19))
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

        activeFocusOnTab: true
        Keys.onReturnPressed: bar.home.tapSubscribe()
        Keys.onEnterPressed: bar.home.tapSubscribe()
        Keys.onSpacePressed: bar.home.tapSubscribe()
        FocusMark { radius: 18 }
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
            layer.effect: RoundedMask { radius: 11.5 }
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

        activeFocusOnTab: true
        Keys.onReturnPressed: bar.home.openSettings()
        Keys.onEnterPressed: bar.home.openSettings()
        Keys.onSpacePressed: bar.home.openSettings()
        FocusMark {
            outset: 5
            radius: 16
        }
    }
}
