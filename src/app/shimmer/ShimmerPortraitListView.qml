import QtQuick
import Velmora

// The portrait placeholder row: tiles 125 × 180.
ShimmerListView {
    tileWidth: 125
    tileHeight: 180
}
