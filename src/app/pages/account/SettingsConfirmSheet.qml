import QtQuick
import Velmora

// A confirmation from the bottom: a title, a line of text, "cancel" and the confirm button. The
// sheet closes with true when confirmed and with nothing otherwise.
FocusScope {
    id: sheet
    objectName: "settingsConfirmSheet"

    property string titleKey
    property string textKey
    property string confirmKey

    implicitHeight: column.implicitHeight + 40
    focus: true

    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: -radius
        radius: 20
        color: Theme.sheetBackground
    }

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
        spacing: 10

        MyText { width: parent.width; text: sheet.titleKey; multilanguage: true; fontsize: 18; fontweight: Font.Bold }
        MyText { width: parent.width; text: sheet.textKey; multilanguage: true; color: Theme.greyText; fontsize: 14 }
        Item { width: 1; height: 8 }
        Row {
            anchors.right: parent.right
            spacing: 12
            SheetButton {
                objectName: "confirmCancel"
                label: "cancel"
                onTapped: Navigator.popRouteOf(sheet)
            }
            SheetButton {
                objectName: "confirmAccept"
                label: sheet.confirmKey
                filled: true
                focus: true
                onTapped: Navigator.popRouteOf(sheet, true)
            }
        }
    }
}
