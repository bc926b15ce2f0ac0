import QtQuick
import Velmora

// The quality or subtitle sheet: one row per label, the chosen one in full black; closes with
// the index of the row.
PlayerActionSheet {
    required property string kind
    required property var labels
    required property string current

    objectName: kind + "Sheet"
    cancelLabel: Translations.texts["cancel"]
    focusIndex: Math.max(0, labels.indexOf(current))
    rows: labels.map((label, index) => ({ text: label, result: index, current: label === current }))
}
