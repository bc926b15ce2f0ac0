import QtQuick
import Velmora

// Stands in for the whole navigation while the network is gone; back to the main frame by
// itself once the connection returns. The downloads stay reachable meanwhile.
Item {
    id: page
    objectName: "noInternetPage"

    NoInternetState {
        id: screenState
        page: page
        Component.onCompleted: start()
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.black
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.rgba(0.980, 0.631, 0.204, 0.30) }
            GradientStop { position: 0.25; color: Qt.rgba(0.980, 0.631, 0.204, 0.20) }
            GradientStop { position: 0.5; color: Qt.rgba(0.980, 0.631, 0.204, 0.10) }
            GradientStop { position: 0.75; color: Qt.rgba(0, 0, 0, 0.10) }
            GradientStop { position: 1.0; color: Theme.black }
        }
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 40)
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            width: parent.width
            y: Math.max(20, (page.height - implicitHeight) / 2)

            MyImage {
                objectName: "noInternetImage"
                visible: !screenState.online
                anchors.horizontalCenter: parent.horizontalCenter
                height: 150
                width: 150
                name: "ic_no_internet.png"
                fit: "contain"
            }
            Item { width: 1; height: 25 }
            MyText {
                objectName: "noInternetTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width - 40, 560)
                text: screenState.online ? "internet_gain_title" : "no_internet"
                multilanguage: true
                color: "white"
                fontweight: Font.DemiBold
                fontsize: 20
                textalign: Text.AlignHCenter
                maxline: 5
            }
            Item { width: 1; height: 5 }
            MyText {
                objectName: "noInternetDesc"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width - 40, 560)
                text: screenState.online ? "internet_gain_desc" : "no_internet_desc"
                multilanguage: true
                color: "#FFA9AAAC"
                fontsize: 13
                textalign: Text.AlignHCenter
                maxline: 5
            }
            Item { width: 1; height: 40 }
            Rectangle {
                objectName: "noInternetMainButton"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.max(page.width / 2, mainLabel.implicitWidth + 32)
                height: 45
                radius: 8
                color: Theme.black
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Qt.rgba(0.980, 0.631, 0.204, 0.6) }
                    GradientStop { position: 1; color: Qt.rgba(0.980, 0.631, 0.204, 0.4) }
                }
                MyText {
                    id: mainLabel
                    anchors.centerIn: parent
                    text: screenState.online ? "goto_home" : "retry"
                    multilanguage: true
                    color: "white"
                    fontweight: Font.DemiBold
                    fontsize: 15
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: screenState.goHome()
                }
            }
            Item { width: 1; height: 20 }
            Item {
                objectName: "noInternetDownloads"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.max(page.width / 2, downloadsLabel.implicitWidth + 32)
                height: 45
                MyText {
                    id: downloadsLabel
                    anchors.centerIn: parent
                    text: "open_download"
                    multilanguage: true
                    color: "white"
                    fontweight: Font.DemiBold
                    fontsize: 15
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: screenState.openDownloads()
                }
            }
        }
    }
}
