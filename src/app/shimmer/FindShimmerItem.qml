import QtQuick
import Velmora

// One tile of the search placeholder; it fills the cell it is given.
ShimmerWidget {
    property int position
    radius: 1
    color: ShimmerUtils.tile
}
