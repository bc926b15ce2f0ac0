import QtQuick
import Velmora

// The speed sheet: one row per speed, a check mark at the current one; closes with the speed.
PlayerActionSheet {
    id: dialog
    objectName: "playbackSpeedDialog"

    required property var speeds
    required property real current

    checkColumn: true
    focusIndex: Math.max(0, speeds.indexOf(current))
    rows: speeds.map(speed => ({ text: ViewUtils.shownDigits(speed.toFixed(1)), result: speed, current: true,
                                 check: speed === current }))
}
