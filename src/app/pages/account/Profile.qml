import QtQuick
import Velmora

// The account and devices page: the plan, the masked contact and the devices signed in to the
// account. What it shows and every tap's rule live in ProfileState.
Item {
    id: page
    objectName: "profilePage"

    ProfileState {
        id: account
        page: page
        Component.onCompleted: FirstFrame.after(page, () => account.start())
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.black
    }

    MyAppBarWithOnlyActions {
        id: appBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
    }

    Flickable {
        id: scroller
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: parent.bottom }
        contentWidth: width
        contentHeight: column.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            x: 20
            width: scroller.width - 40
            spacing: 12

            MyImage {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 72
                height: 72
                name: "appicon.png"
                fit: "contain"
            }
            MyText {
                objectName: "planTitle"
                visible: account.subscriptionOn
                width: parent.width
                text: account.planTitle
                fontsize: 20
                fontweight: Font.Bold
                maxline: 2
                overflow: Text.ElideRight
                textalign: Text.AlignHCenter
                withShaderMask: true
                TapHandler { onTapped: account.openPlans() }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
            }
            MyText {
                objectName: "expiryLine"
                visible: account.subscriptionOn
                width: parent.width
                text: account.expiryLine
                color: Theme.greyText
                fontsize: 13
                textalign: Text.AlignHCenter
            }
            Rectangle {
                width: parent.width
                height: 1
                color: "#FF333333"
            }
            MyText {
                objectName: "maskedContact"
                width: parent.width
                text: ViewUtils.isolated(account.maskedContact)
                fontsize: 16
                fontweight: Font.DemiBold
                textalign: Text.AlignHCenter
            }
            MyText {
                objectName: "contactLabel"
                visible: account.contactLabel !== ""
                width: parent.width
                text: account.contactLabel
                multilanguage: true
                color: Theme.greyText
                fontsize: 13
                textalign: Text.AlignHCenter
            }
            Item { width: 1; height: 8 }

            Rectangle {
                objectName: "devicesPanel"
                width: parent.width
                height: devices.implicitHeight + 32
                radius: 12
                color: "#FF141414"
                Column {
                    id: devices
                    anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
                    spacing: 27
                    MyText {
                        objectName: "allDevicesTitle"
                        width: parent.width
                        text: "all_devices"
                        multilanguage: true
                        fontsize: 16
                        fontweight: Font.Bold
                    }
                    Repeater {
                        model: account.devices
                        delegate: Item {
                            id: device
                            required property var modelData
                            required property int index
                            objectName: "deviceRow_" + index
                            width: devices.width
                            height: Math.max(lines.implicitHeight, 25)
                            MyImage {
                                id: icon
                                objectName: "deviceIcon"
                                property string picture: device.modelData.icon
                                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                                width: 25
                                height: 25
                                name: picture
                                color: Theme.grey
                                fit: "contain"
                            }
                            Column {
                                id: lines
                                anchors { left: icon.right; leftMargin: 14; right: chip.left; rightMargin: 12
                                          verticalCenter: parent.verticalCenter }
                                spacing: 3
                                MyText {
                                    objectName: "deviceName"
                                    width: parent.width
                                    text: device.modelData.name
                                    fontweight: Font.Bold
                                    fontsize: 14
                                    maxline: 2
                                    overflow: Text.ElideRight
                                }
                                MyText {
                                    objectName: "deviceLastUsed"
                                    width: parent.width
                                    text: device.modelData.lastUsed
                                    color: Theme.greyText
                                    fontsize: 12
                                    maxline: 2
                                    overflow: Text.ElideRight
                                }
                            }
                            Rectangle {
                                id: chip
                                objectName: "deviceChip"
                                property bool own: device.modelData.thisDevice
                                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                                width: chipLabel.implicitWidth + 24
                                height: 25
                                radius: 12.5
                                color: own ? "transparent" : (chipArea.containsMouse ? "#FF3A3A3A" : "#FF2A2A2A")
                                border.width: own ? 1 : 0
                                border.color: Qt.rgba(0.62, 0.62, 0.62, 0.4)
                                MyText {
                                    id: chipLabel
                                    anchors.centerIn: parent
                                    text: chip.own ? "this_device" : "log_out"
                                    multilanguage: true
                                    color: chip.own ? Theme.grey : "white"
                                    fontsize: 12
                                }
                                MouseArea {
                                    id: chipArea
                                    anchors.fill: parent
                                    hoverEnabled: !chip.own
                                    cursorShape: chip.own ? Qt.ArrowCursor : Qt.PointingHandCursor
                                    onClicked: account.logOutDevice(device.index)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    LoadFailedBar {
        objectName: "profileLoadFailed"
        visible: account.loadFailed
        anchors.top: appBar.bottom
        anchors.topMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 24, 560)
        onRetry: account.retry()
    }
}
