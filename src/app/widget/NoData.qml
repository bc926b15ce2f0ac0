import QtQuick
import Velmora

// The block lists and pages show when they have nothing to show: a picture, a title and a
// subtitle, both interface-text keys (the empty text leaves one out).
Item {
    id: root

    property string titleKey
    property string subtitleKey

    // The height of the picture and the texts alone: a block placed above other items (a retry
    // button) takes this, not the window's height.
    readonly property real contentHeight: content.implicitHeight

    implicitWidth: Dimens.noDataWidth(Responsive.windowWidth)
    implicitHeight: Responsive.windowHeight

    Column {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 15
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0

        MyImage {
            objectName: "noDataImage"
            width: parent.width
            height: 150
            name: "nodata.png"
            fit: "contain"
        }
        Item { width: 1; height: 20 }
        MyText {
            objectName: "noDataTitle"
            width: parent.width
            visible: root.titleKey !== ""
            color: "white"
            fontweight: Font.DemiBold
            text: root.titleKey
            multilanguage: true
            textalign: Text.AlignHCenter
            fontsize: 16
            maxline: 5
            overflow: Text.ElideRight
        }
        Item { width: 1; height: 8 }
        MyText {
            objectName: "noDataSubtitle"
            width: parent.width
            visible: root.subtitleKey !== ""
            color: "#FFA9AAAC"
            fontweight: Font.Medium
            text: root.subtitleKey
            multilanguage: true
            textalign: Text.AlignHCenter
            fontsize: 14
            maxline: 20
            overflow: Text.ElideRight
        }
    }
}
