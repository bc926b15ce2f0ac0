import QtQuick
import QtQuick.Controls.Basic
import Velmora

// What the hosted players draw around their host's player: the progress ring while it loads, the
// line telling why nothing plays, and the back button at the top left.
Item {
    id: chrome

    property bool busy: false
    // An interface-text key; empty while nothing failed.
    property string failure

    signal backRequested()

    BusyIndicator {
        objectName: "hostedPlayerBusy"
        anchors.centerIn: parent
        width: 48
        height: 48
        visible: chrome.busy && chrome.failure === ""
        running: visible
        palette.dark: "#FFFAA134"
    }
    MyText {
        objectName: "hostedPlayerFailure"
        anchors.centerIn: parent
        width: Math.min(parent.width - 80, 520)
        visible: chrome.failure !== ""
        text: chrome.failure
        multilanguage: true
        textalign: Text.AlignHCenter
        fontsize: 16
        maxline: 4
        label.wrapMode: Text.WordWrap
    }
    IconButton {
        objectName: "hostedPlayerBack"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 15
        icon: "back.png"
        iconSize: 17
        shadow: true
        mirrorIcon: Translations.rightToLeft
        onClicked: chrome.backRequested()
    }
}
