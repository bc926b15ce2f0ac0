import QtQuick
import Velmora

// The onboarding pages: a picture and a title per page, the dots, "next"/"getstarted" and "skip".
// The arrow keys turn the pages, Enter presses the main button.
FocusScope {
    id: page
    objectName: "introPage"
    focus: true

    IntroState {
        id: introState
        page: page
        Component.onCompleted: start()
    }

    readonly property real upperHeight: height * 6 / 11

    function turnTo(index) {
        if (index < 0 || index >= introState.pageCount || index === pager.currentIndex) return
        pager.currentIndex = index
    }
    function pressMain() {
        introState.mainButtonTapped()
        turnTo(introState.position + 1)
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.black
        visible: introState.pageCount > 0
    }

    ListView {
        id: pager
        objectName: "introPager"
        anchors.fill: parent
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        // A page turn by button or key slides over half a second.
        highlightMoveDuration: 500
        highlightMoveVelocity: -1
        boundsBehavior: Flickable.StopAtBounds
        model: introState.pages
        onCurrentIndexChanged: introState.setPosition(currentIndex)

        delegate: Item {
            required property var modelData
            width: pager.width
            height: pager.height

            MyNetworkImage {
                objectName: "introImage"
                x: 30
                y: 30
                width: parent.width - 60
                height: page.upperHeight - 60
                url: modelData.image
                fit: "contain"
            }
            MyText {
                objectName: "introTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                y: page.upperHeight + 60
                width: Math.min(parent.width - 40, 720)
                text: modelData.title
                color: "white"
                fontweight: Font.DemiBold
                fontsize: 20
                textalign: Text.AlignHCenter
                maxline: 4
                overflow: Text.ElideRight
            }
        }
    }

    Row {
        objectName: "introDots"
        visible: introState.pageCount > 0
        anchors.horizontalCenter: parent.horizontalCenter
        y: page.upperHeight
        spacing: 8
        Repeater {
            model: introState.pageCount
            Rectangle {
                required property int index
                width: index === introState.position ? 24 : 10
                height: 10
                radius: 5
                color: index === introState.position ? "#FFFAA134" : "#FF454545"
                Behavior on width { NumberAnimation { duration: 200 } }
            }
        }
    }

    Rectangle {
        id: mainButton
        objectName: "introMainButton"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 80
        width: Math.min(170, parent.width)
        height: 45
        radius: 5
        color: mouse.containsMouse ? Qt.lighter("#FFF49510", 1.1) : "#FFF49510"

        MyText {
            objectName: "introMainLabel"
            anchors.centerIn: parent
            width: parent.width - 16
            text: introState.onLastPage ? "getstarted" : "next"
            multilanguage: true
            color: "white"
            fontweight: Font.Bold
            fontsize: 16
            textalign: Text.AlignHCenter
            maxline: 1
            overflow: Text.ElideRight
        }
        MouseArea {
            id: mouse
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: page.pressMain()
        }
    }

    MyText {
        objectName: "introSkip"
        visible: !introState.onLastPage
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 24
        anchors.bottomMargin: 24
        text: "skip"
        multilanguage: true
        color: "white"
        fontweight: Font.DemiBold
        fontsize: 14
        maxline: 1
        MouseArea {
            anchors.fill: parent
            anchors.margins: -10
            cursorShape: Qt.PointingHandCursor
            onClicked: introState.skip()
        }
    }

    Keys.onRightPressed: turnTo(introState.position + 1)
    Keys.onLeftPressed: turnTo(introState.position - 1)
    Keys.onReturnPressed: pressMain()
    Keys.onEnterPressed: pressMain()
}
