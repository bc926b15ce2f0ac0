import QtQuick
import Velmora

// The square placeholder row: tiles 150 × 150.
ShimmerListView {
    tileWidth: 150
    tileHeight: 150
}
