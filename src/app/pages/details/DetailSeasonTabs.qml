import QtQuick
import Velmora

// The season tabs of the show page: one per season, the selected one white with an orange line.
Item {
    id: root
    objectName: "seasonTabs"

    required property ContentShowDetailsState pageState

    implicitHeight: 50
    visible: root.pageState.seasons.length > 0

    ListView {
        id: tabs
        objectName: "seasonTabList"
        anchors.fill: parent
        orientation: ListView.Horizontal
        spacing: 10
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.pageState.seasons

        delegate: Item {
            id: tab
            required property int index
            required property var modelData
            readonly property bool selected: index === root.pageState.seasonPos

            objectName: "seasonTab" + index
            width: Math.max(50, label.implicitWidth + 10)
            height: tabs.height
            activeFocusOnTab: true

            MyText {
                id: label
                anchors.centerIn: parent
                anchors.verticalCenterOffset: -2
                text: tab.modelData.name
                color: tab.selected ? "white" : Theme.grey
                fontweight: tab.selected ? Font.DemiBold : Font.Normal
                fontsize: 15
                maxline: 1
            }
            Rectangle {
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 6
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.max(50, label.implicitWidth)
                height: 2
                color: tab.selected ? Theme.accent : "transparent"
            }
            Rectangle {
                anchors.fill: parent
                radius: 4
                color: "white"
                opacity: mouse.containsMouse || tab.activeFocus ? 0.08 : 0
            }
            MouseArea {
                id: mouse
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: root.pageState.selectSeason(tab.index)
            }
            Keys.onReturnPressed: root.pageState.selectSeason(tab.index)
            Keys.onSpacePressed: root.pageState.selectSeason(tab.index)
        }
    }
}
