import QtQuick
import Velmora

// The placeholder below the home sections while a further page of them loads: a title bar and,
// 12 below it, a portrait row.
Column {
    width: Responsive.windowWidth

    ShimmerSectionTitle {}
    Item { width: 1; height: 12 }
    ShimmerPortraitListView {}
}
