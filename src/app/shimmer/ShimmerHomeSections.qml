import QtQuick
import Velmora

// One section placeholder: the title bar, 12 below it the row of `layout` ("portrait",
// "landscape", "square" or "langGen"; any other word gives no row), and a gap of 25.
Column {
    id: root

    property string layout

    width: Responsive.windowWidth

    ShimmerSectionTitle {}
    Item { width: 1; height: 12 }
    Loader {
        objectName: "sectionRow"
        sourceComponent: {
            switch (root.layout) {
            case "portrait": return portrait
            case "landscape": return landscape
            case "square": return square
            case "langGen": return langGen
            default: return null
            }
        }
    }
    Item { width: 1; height: 25 }

    Component { id: portrait; ShimmerPortraitListView {} }
    Component { id: landscape; ShimmerLandscapeListView {} }
    Component { id: square; ShimmerSquareListView {} }
    Component { id: langGen; ShimmerLangGenListView {} }
}
