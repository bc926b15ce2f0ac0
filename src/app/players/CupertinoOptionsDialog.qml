import QtQuick
import Velmora

// The player's options: one row per entry (quality, subtitles) and the cancel row. Closes with
// the index of the entry chosen.
PlayerActionSheet {
    objectName: "cupertinoOptionsDialog"

    required property var titles
    cancelLabel: Translations.texts["cancel"]

    rows: titles.map((title, index) => ({ text: title, result: index, current: true }))
}
