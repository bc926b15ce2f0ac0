import QtQuick
import Velmora

// The browser layout's TV panel: the code the TV shows, typed into four boxes and confirmed.
WebPanelFrame {
    id: page
    objectName: "webActiveTV"

    signal closed(var result)

    WebActiveTVState { id: tvState; objectName: "webActiveTVState" }

    // The logo in the page's corner, outside the panel.
    MyImage {
        parent: page
        objectName: "tvLogo"
        x: 25
        y: 20
        width: 80
        height: 80
        name: "appicon.png"
        fit: "contain"
    }

    WebPanelBack {
        objectName: "tvBack"
        onClicked: if (Navigator.canPop()) Navigator.popRouteOf(page)
    }
    Item { width: 1; height: 20 }
    MyText {
        objectName: "tvTitle"
        width: page.column.width
        text: "verify_tvcode"
        multilanguage: true
        fontsize: 22
        fontweight: Font.Bold
        textalign: Text.AlignHCenter
        maxline: 2
        overflow: Text.ElideRight
    }
    Item { width: 1; height: 8 }
    MyText {
        width: page.column.width
        text: "tvcode_desc"
        multilanguage: true
        color: Theme.grey
        fontsize: 15
        textalign: Text.AlignHCenter
        maxline: 3
        overflow: Text.ElideRight
    }
    Item { width: 1; height: 30 }
    WebCodeField {
        id: codeField
        objectName: "tvCodeField"
        anchors.horizontalCenter: parent.horizontalCenter
        length: 4
        code: tvState.code
        onEdited: text => tvState.code = text
        onAccepted: tvState.confirm()
        Component.onCompleted: focusInput()
    }
    Item { width: 1; height: 30 }
    WebPanelButton {
        objectName: "tvConfirm"
        width: page.column.width
        text: "confirm"
        onClicked: tvState.confirm()
    }
}
