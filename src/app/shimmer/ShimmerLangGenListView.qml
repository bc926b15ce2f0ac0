import QtQuick
import Velmora

// The language-and-genre placeholder row: tiles 102 × 102 with a bar across their bottom.
ShimmerListView {
    tileWidth: 102
    tileHeight: 102
    tileRadius: 4
    bottomBar: true
}
