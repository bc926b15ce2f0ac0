import QtQuick
import Velmora

// Sets or changes the parental-lock PIN: the title and description keys, the PIN field on the
// settings page's PIN text and "submit". A tap outside does not close it; Escape does.
FocusScope {
    id: sheet
    objectName: "settingsPinSheet"

    property QtObject settings
    property string titleKey
    property string descriptionKey

    implicitHeight: column.implicitHeight + 44
    focus: true

    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: -radius
        radius: 20
        color: Theme.sheetBackground
    }

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 22 }
        spacing: 10

        MyText { width: parent.width; text: sheet.titleKey; multilanguage: true; fontsize: 18; fontweight: Font.Bold }
        MyText { width: parent.width; text: sheet.descriptionKey; multilanguage: true; color: Theme.greyText; fontsize: 14 }
        Item { width: 1; height: 6 }
        Item {
            width: parent.width
            height: 50
            PinField {
                id: pinField
                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                focus: true
                text: sheet.settings ? sheet.settings.pin : ""
                readOnly: sheet.settings ? sheet.settings.pinBusy : false
                onEdited: (value) => { if (sheet.settings) sheet.settings.pin = value }
                onAccepted: if (sheet.settings) sheet.settings.submitPin()
            }
            SheetButton {
                objectName: "pinSubmit"
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                label: "submit"
                filled: true
                onTapped: if (sheet.settings) sheet.settings.submitPin()
            }
        }
    }
}
