import QtQuick
import QtQuick.Controls.Basic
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
            TextField {
                id: pinField
                objectName: "pinField"
                width: 4 * 45 + 3 * 12
                height: 45
                focus: true
                text: sheet.settings ? sheet.settings.pin : ""
                readOnly: sheet.settings ? sheet.settings.pinBusy : false
                echoMode: TextInput.Password
                inputMethodHints: Qt.ImhDigitsOnly
                maximumLength: 4
                color: "white"
                font.pixelSize: 20
                font.letterSpacing: 12
                horizontalAlignment: TextInput.AlignHCenter
                validator: RegularExpressionValidator { regularExpression: /[0-9]{0,4}/ }
                background: Rectangle { color: "#FF2A2A2A"; radius: 6; border.color: Theme.accent; border.width: 1 }
                onTextEdited: if (sheet.settings) sheet.settings.pin = text
                Keys.onReturnPressed: if (sheet.settings) sheet.settings.submitPin()
                Keys.onEnterPressed: if (sheet.settings) sheet.settings.submitPin()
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
