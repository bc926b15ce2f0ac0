import QtQuick
import Velmora

// The main frame: the selected tab's screen above the bottom navigation bar. Only the selected
// tab's screen exists; choosing another tab makes the chosen one afresh.
Item {
    id: page
    objectName: "bottombarPage"

    // The back request goes to the page before when the browser layout has one; otherwise it
    // never closes the frame: it goes to the home tab, then warns, then exits.
    function allowBack() {
        return frameState.allowBack()
    }

    BottombarState {
        id: frameState
        page: page
        Component.onCompleted: {
            start()
            // After the frame's own first picture, which starts the fill delay.
            FirstFrame.after(page, () => page.prepareFirstTab())
        }
        onChanged: page.showTab()
    }

    readonly property int selected: BottombarProvider.bottomNavIndex
    onSelectedChanged: showTab()

    property string shownKey: ""
    // The home is made while the frame waits to fill its tabs and stays hidden until they fill:
    // it then shows with its rows and pictures instead of starting on them.
    function prepareFirstTab() {
        const source = frameState.preparedTab()
        if (!source.url) return
        shownKey = source.key
        body.setSource(source.url, source.properties)
    }
    function showTab() {
        const tabs = frameState.tabs
        // Tabs not filled yet: a screen made for the wait stays.
        if (tabs.length === 0) return
        if (selected < 0 || selected >= tabs.length) {
            shownKey = ""
            body.source = ""
            return
        }
        const key = selected + ":" + tabs[selected].page
        if (key === shownKey) return
        shownKey = key
        const source = frameState.tabSource(selected)
        body.setSource(source.url, source.properties)
    }

    Loader {
        id: body
        objectName: "tabBody"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: adSlot.top
        visible: frameState.tabs.length > 0
    }

    // Until the tabs are filled the body says that something is on its way, never a blank window.
    LoadingUi {
        objectName: "frameLoading"
        anchors.fill: body
        visible: frameState.tabs.length === 0
    }

    ShowBannerAd {
        id: adSlot
        objectName: "bannerAdSlot"
        visible: page.selected !== 2
        anchors.bottom: bar.visible ? bar.top : parent.bottom
    }

    Rectangle {
        id: bar
        objectName: "bottomBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 58
        color: "#FF1F2229"
        visible: BottombarProvider.appbarVisible
        // Showing fades in; hiding is immediate.
        onVisibleChanged: if (visible) fadeIn.restart()
        NumberAnimation { id: fadeIn; target: bar; property: "opacity"; from: 0; to: 1; duration: 800; easing.type: Easing.InOutQuad }

        Row {
            anchors.fill: parent
            Repeater {
                id: barItems
                model: frameState.items
                delegate: Item {
                    id: item
                    required property var modelData
                    required property int index
                    readonly property bool current: index === page.selected
                    readonly property color tint: current ? "#FFFAA134" : "#FF676767"
                    readonly property bool profileItem: modelData.page === "MySpace"
                    objectName: "barItem_" + modelData.page
                    width: bar.width / Math.max(1, frameState.items.length)
                    height: bar.height

                    // Tab reaches every tab and Enter or Space chooses it, as a click does; the
                    // arrows move to the tab beside, on screen, in either reading direction.
                    activeFocusOnTab: true
                    Keys.onReturnPressed: frameState.onItemTapped(item.index)
                    Keys.onEnterPressed: frameState.onItemTapped(item.index)
                    Keys.onSpacePressed: frameState.onItemTapped(item.index)
                    Keys.onLeftPressed: page.focusBarItem(item.index + (LayoutMirroring.enabled ? 1 : -1))
                    Keys.onRightPressed: page.focusBarItem(item.index + (LayoutMirroring.enabled ? -1 : 1))

                    Item {
                        id: icon
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 10
                        width: 18
                        height: 18

                        MyImage {
                            anchors.fill: parent
                            visible: !item.profileItem || frameState.profileLook === "icon"
                            name: item.modelData.icon + ".png"
                            color: item.tint
                            fit: "contain"
                        }
                        Item {
                            id: portrait
                            anchors.fill: parent
                            visible: item.profileItem && frameState.profileLook !== "icon"
                            layer.enabled: visible
                            layer.effect: RoundedMask { radius: 10 }
                            MyImage {
                                anchors.fill: parent
                                visible: frameState.profileLook === "kids"
                                name: "kids.png"
                                fit: "cover"
                            }
                            MyUserNetworkImage {
                                anchors.fill: parent
                                visible: frameState.profileLook === "picture"
                                // Its visibility also changes while the frame is taken down,
                                // after the frame's state has gone.
                                url: visible && frameState ? frameState.profileImage : ""
                                fit: "cover"
                            }
                        }
                    }

                    MyText {
                        objectName: "barLabel"
                        anchors.top: icon.bottom
                        anchors.topMargin: 6
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(implicitWidth, parent.width - 8)
                        text: item.modelData.label
                        multilanguage: true
                        color: item.tint
                        fontsize: 12
                        fontweight: Font.Medium
                        maxline: 1
                        overflow: Text.ElideRight
                        textalign: Text.AlignHCenter
                    }

                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: frameState.onItemTapped(item.index)
                    }

                    FocusMark {
                        outset: -3
                        radius: 8
                    }
                }
            }
        }
    }

    function focusBarItem(index) {
        const next = index >= 0 && index < barItems.count ? barItems.itemAt(index) : null
        if (next) next.forceActiveFocus(Qt.TabFocusReason)
    }
}
