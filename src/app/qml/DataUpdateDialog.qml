import QtQuick
import QtQuick.Controls.Basic
import Velmora

// The contact data a payment needs: one field for each value that is missing, then "cancel"
// and "submit". Closes with true once the values are updated and stored, with false on cancel.
FocusScope {
    id: sheet
    objectName: "dataUpdateDialog"

    property bool nameRequired
    property bool emailRequired
    property bool mobileRequired

    implicitHeight: column.implicitHeight + 40
    focus: true

    DataUpdateDialogState {
        id: dialogState
        objectName: "dataUpdateDialogState"
        nameRequired: sheet.nameRequired
        emailRequired: sheet.emailRequired
        mobileRequired: sheet.mobileRequired
    }

    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: -radius
        radius: 16
        color: Theme.sheetBackground
    }

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
        spacing: 14

        Column {
            width: parent.width
            spacing: 4
            MyText {
                width: parent.width
                text: "update_profile"
                multilanguage: true
                fontsize: 18
                fontweight: Font.Bold
                maxline: 1
                overflow: Text.ElideRight
            }
            MyText {
                width: parent.width
                text: "update_profile_desc"
                multilanguage: true
                color: Theme.greyText
                fontsize: 13
                maxline: 3
                overflow: Text.ElideRight
            }
        }
        TextFormField {
            id: nameField
            objectName: "nameField"
            width: parent.width
            visible: sheet.nameRequired
            labelKey: "fullname"
            keyboard: "name"
            focus: sheet.nameRequired
            text: dialogState.name
            onTextEdited: dialogState.name = text
            // Enter in the last field shown submits.
            onAccepted: if (!sheet.emailRequired && !sheet.mobileRequired) dialogState.submit()
        }
        TextFormField {
            objectName: "emailField"
            width: parent.width
            visible: sheet.emailRequired
            labelKey: "email_address"
            keyboard: "email"
            focus: sheet.emailRequired && !sheet.nameRequired
            text: dialogState.email
            onTextEdited: dialogState.email = text
            onAccepted: if (!sheet.mobileRequired) dialogState.submit()
        }
        TextFormField {
            objectName: "mobileField"
            width: parent.width
            visible: sheet.mobileRequired
            labelKey: "mobile_number"
            keyboard: "number"
            focus: sheet.mobileRequired && !sheet.nameRequired && !sheet.emailRequired
            text: dialogState.mobile
            onTextEdited: dialogState.mobile = text
            onAccepted: dialogState.submit()
        }
        Row {
            anchors.right: parent.right
            spacing: 12
            ActionButton {
                objectName: "cancelButton"
                width: 110
                height: 42
                label: "cancel"
                fill: "transparent"
                textColor: "white"
                outline: Theme.grey
                enabledButton: !dialogState.updateLoading
                onClicked: dialogState.cancel()
            }
            ActionButton {
                objectName: "submitButton"
                width: 110
                height: 42
                label: "submit"
                busy: dialogState.updateLoading
                onClicked: dialogState.submit()
            }
        }
    }
}
