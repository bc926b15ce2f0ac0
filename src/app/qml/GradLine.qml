import QtQuick
import Velmora

// A thin line across the available width that separates parts of the comment sheets.
Decoration {
    implicitHeight: 0.5
    box: ViewUtils.setGradTTBBGWithBorder(Qt.rgba(0xF4 / 255, 0x95 / 255, 0x10 / 255, 0.4),
                                           Qt.rgba(0xFA / 255, 0xA1 / 255, 0x34 / 255, 0.4), 0)
}
