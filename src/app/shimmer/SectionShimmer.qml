import QtQuick
import Velmora

// The home sections while their first page loads: ten section placeholders, landscape but for
// a portrait, a square and a language-and-genre row in second to fourth place.
Column {
    width: Responsive.windowWidth

    Repeater {
        model: 10
        ShimmerHomeSections {
            required property int index
            layout: ShimmerUtils.homeSectionLayout(index)
        }
    }
}
