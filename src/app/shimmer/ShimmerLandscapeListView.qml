import QtQuick
import Velmora

// The landscape placeholder row: tiles 195 × 120.
ShimmerListView {
    tileWidth: 195
    tileHeight: 120
}
