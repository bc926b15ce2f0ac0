import QtQuick

// The banner slot of the detail pages. No ad is ever loaded on this platform: an empty box as
// wide as the page allows that takes no height.
Item {
    objectName: "bannerAdSlot"
    width: parent ? parent.width : 0
    height: 0

    Item {
        width: 0
        height: 0
    }
}
