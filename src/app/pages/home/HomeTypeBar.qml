import QtQuick
import Velmora

// The content-type bar floating over the bottom of the home page: the first types and "more"
// while the home tab shows, the chosen type with a close button while a type shows.
Item {
    id: typeBar
    objectName: "homeTypeBar"

    property HomeState home

    width: home.typeSelected ? chip.width : tabs.width
    height: 40

    // A choice made from the keyboard keeps the focus in the bar: on the chosen type's close
    // button, and back on the first type once it is closed.
    property bool keyboardChoice: false
    readonly property bool typeSelected: home.typeSelected
    onTypeSelectedChanged: {
        if (!keyboardChoice) return
        keyboardChoice = false
        // Once the bar shows its new face.
        Qt.callLater(() => {
            if (typeBar.typeSelected) closeType.forceActiveFocus(Qt.TabFocusReason)
            else typeBar.focusTab(0)
        })
    }

    function focusTab(index) {
        const entry = index >= 0 && index < tabEntries.count ? tabEntries.itemAt(index) : null
        if (entry) entry.tab.forceActiveFocus(Qt.TabFocusReason)
    }

    Rectangle {
        id: tabs
        objectName: "typeTabs"
        visible: !typeBar.home.typeSelected && typeBar.home.typeTabs.length > 0
        height: 40
        width: tabRow.implicitWidth + 12
        radius: 20
        color: "#E61F2229"
        border.color: Qt.rgba(1, 1, 1, 0.12)

        Row {
            id: tabRow
            anchors.centerIn: parent
            height: parent.height
            Repeater {
                id: tabEntries
                model: typeBar.home.typeTabs
                Row {
                    id: entry
                    required property var modelData
                    required property int index
                    readonly property Item tab: tabItem
                    height: tabRow.height
                    Rectangle {
                        visible: entry.index > 0
                        width: 1
                        height: 16
                        anchors.verticalCenter: parent.verticalCenter
                        color: Qt.rgba(1, 1, 1, 0.3)
                    }
                    Item {
                        id: tabItem
                        objectName: entry.modelData.more ? "typeTabMore" : "typeTab_" + entry.index
                        width: Math.min(label.implicitWidth, 140) + 28
                        height: parent.height

                        function choose() {
                            if (entry.modelData.more) typeBar.home.openMore()
                            else typeBar.home.selectType(entry.modelData.position)
                        }
                        // Tab reaches each type and Enter or Space chooses it; the arrows move to the
                        // type beside, on screen, in either reading direction.
                        activeFocusOnTab: true
                        Keys.onReturnPressed: { typeBar.keyboardChoice = true; choose() }
                        Keys.onEnterPressed: { typeBar.keyboardChoice = true; choose() }
                        Keys.onSpacePressed: { typeBar.keyboardChoice = true; choose() }
                        Keys.onLeftPressed: typeBar.focusTab(entry.index + (LayoutMirroring.enabled ? 1 : -1))
                        Keys.onRightPressed: typeBar.focusTab(entry.index + (LayoutMirroring.enabled ? -1 : 1))
                        MyText {
                            id: label
                            anchors.centerIn: parent
                            width: Math.min(implicitWidth, 140)
                            text: entry.modelData.more ? "more" : entry.modelData.name
                            multilanguage: entry.modelData.more
                            fontsize: 14
                            fontweight: Font.DemiBold
                            maxline: 1
                            overflow: Text.ElideRight
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: tabItem.choose()
                        }
                        FocusMark {
                            outset: -2
                            radius: 16
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        id: chip
        objectName: "selectedTypeChip"
        visible: typeBar.home.typeSelected
        height: 40
        width: chipRow.implicitWidth + 24
        radius: 20
        color: "#E61F2229"
        border.color: Theme.accent

        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: 10
            MyText {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 200)
                text: typeBar.home.selectedTypeName
                fontsize: 14
                fontweight: Font.DemiBold
                maxline: 1
                overflow: Text.ElideRight
            }
            Rectangle {
                id: closeType
                objectName: "closeType"
                width: 24
                height: 24
                radius: 12
                anchors.verticalCenter: parent.verticalCenter
                color: Qt.rgba(1, 1, 1, 0.15)
                MyImage {
                    anchors.centerIn: parent
                    width: 12
                    height: 12
                    name: "ic_close.png"
                    color: "white"
                    fit: "contain"
                }
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -6
                    cursorShape: Qt.PointingHandCursor
                    onClicked: typeBar.home.closeSelectedType()
                }
                activeFocusOnTab: true
                function close() {
                    typeBar.keyboardChoice = true
                    typeBar.home.closeSelectedType()
                }
                Keys.onReturnPressed: close()
                Keys.onEnterPressed: close()
                Keys.onSpacePressed: close()
                FocusMark { radius: 15 }
            }
        }
    }
}
