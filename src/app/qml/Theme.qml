pragma Singleton
import QtQuick

// The application's look: the palette of the interface, the typeface and common sizes.
QtObject {
    // Palette
    readonly property color accent: "#FFFAA134"         // orange: titles, outlines, loaders
    readonly property color accentDark: "#FFF49510"     // deep orange
    readonly property color pinkRed: "#FFEC2B4E"
    readonly property color purple: "#FF792BEC"
    readonly property color grey: "#FF9E9E9E"
    readonly property color greyText: "#FFA9AAAC"
    readonly property color background: "#FF000000"
    readonly property color white: "#FFFFFFFF"
    readonly property color black: "#FF000000"
    readonly property color sheetBackground: "#FF1A1A1A"

    // Typeface of every text
    readonly property string fontFamily: "Inter"

    // Sizes
    readonly property real appBarHeight: 56
}
