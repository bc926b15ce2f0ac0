import QtQuick
import QtQuick.Controls.Basic
import Velmora

// What an address shows when the route table cannot build its page: what happened in words, the
// reason, and the way home. A page that exists but opens only from the page leading to it, and a
// title's address that names no title, are said as such; anything else is an address with no page.
Rectangle {
    id: page
    objectName: "webErrorPage"

    // Why the page could not be built (a technical reason, in English).
    property string error: ""
    // "opener": a real page that needs the page it is opened from; "title": no such title; empty:
    // no page at the address.
    property string kind: ""
    readonly property bool needsOpener: kind === "opener"
    readonly property bool noTitle: kind === "title"

    color: Theme.background

    Rectangle {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Theme.appBarHeight
        color: Theme.black

        MyText {
            objectName: "errorTitle"
            anchors.centerIn: parent
            width: parent.width - 32
            text: page.needsOpener ? "page_needs_opener" : page.noTitle ? "title_not_available" : "page_not_found"
            multilanguage: true
            color: "red"
            fontweight: Font.DemiBold
            fontsize: 20
            textalign: Text.AlignHCenter
            maxline: 2
            overflow: Text.ElideRight
        }
    }

    Flickable {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: Math.max(height, body.height + 40)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: body
            width: Math.min(parent.width - 40, 700)
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(20, (parent.height - height) / 2)
            spacing: 12

            MyImage {
                anchors.horizontalCenter: parent.horizontalCenter
                name: page.kind === "" ? "ic_404.png" : "nodata.png"
                height: 230
                width: 230
                fit: "contain"
            }
            Item { width: 1; height: 8 }
            MyText {
                objectName: "errorText"
                width: parent.width
                text: page.needsOpener ? "page_needs_opener_hint"
                      : page.noTitle ? "title_not_available_hint" : "page_not_opened"
                multilanguage: true
                color: Theme.white
                fontweight: Font.Medium
                fontsize: 16
                textalign: Text.AlignHCenter
                maxline: 10
                overflow: Text.ElideRight
            }
            // The reason, once, as selectable text so that it can be copied into a report.
            TextEdit {
                objectName: "errorReason"
                visible: page.error !== ""
                width: parent.width
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                horizontalAlignment: TextEdit.AlignHCenter
                text: page.error
                color: Theme.greyText
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }
            Button {
                objectName: "goHome"
                anchors.horizontalCenter: parent.horizontalCenter
                flat: true
                focusPolicy: Qt.StrongFocus
                contentItem: MyText {
                    text: "goto_home"
                    multilanguage: true
                    color: Theme.accent
                    fontweight: Font.DemiBold
                    fontsize: 16
                }
                background: Rectangle {
                    radius: 6
                    color: parent.hovered || parent.activeFocus ? "#33FFFFFF" : "transparent"
                }
                // On the desktop layout the home is under this page.
                onClicked: {
                    if (WebRouter.enabled || !Navigator.popRouteOf(page)) WebRouter.go("/")
                }
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }
        }
    }
}
