import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import Velmora

// The cash dialog over the checkout page: what to pay in the local currency, how to pay it (the
// server's instructions), the screenshot of the payment and its upload.
FocusScope {
    id: dialog
    objectName: "cashPaymentDialog"

    required property string localCurrency
    required property string localCurrencySymbol
    required property string localAmount
    required property string instructions

    implicitWidth: 420
    implicitHeight: column.implicitHeight + 40
    focus: true

    CashPaymentDialogState {
        id: cashState
        objectName: "cashPaymentDialogState"
        localCurrency: dialog.localCurrency
        localCurrencySymbol: dialog.localCurrencySymbol
        localAmount: dialog.localAmount
    }

    FileDialog {
        id: picker
        objectName: "screenshotDialog"
        // Found when the page is already in the window: left to itself the dialog looks for it
        // while the page is still being made, finds none and then never shows.
        parentWindow: dialog.Window.window
        title: Translations.texts["upload_screenshot"]
        fileMode: FileDialog.OpenFile
        currentFolder: FileDialogCheck.picturesFolder()
        nameFilters: ["Images (*.jpg *.jpeg *.png *.bmp *.webp *.gif *.heic)"]
        onAccepted: cashState.pickFile(selectedFile)
    }

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Theme.sheetBackground
    }

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 20
        spacing: 14

        MyText {
            objectName: "cashTitle"
            width: parent.width
            text: Translations.texts["cash_payment"]
            color: Theme.white
            fontweight: Font.Bold
            fontsize: 18
            textalign: Text.AlignHCenter
        }

        Rectangle {
            width: parent.width
            height: amountColumn.implicitHeight + 24
            radius: 8
            color: "#FF262626"
            Column {
                id: amountColumn
                anchors.centerIn: parent
                width: parent.width - 24
                spacing: 6
                MyText {
                    width: parent.width
                    text: Translations.texts["amount_to_pay"]
                    color: Theme.greyText
                    fontsize: 13
                    textalign: Text.AlignHCenter
                }
                MyText {
                    objectName: "cashAmount"
                    width: parent.width
                    text: cashState.shownAmount
                    color: Theme.accent
                    fontweight: Font.Bold
                    fontsize: 24
                    maxline: 1
                    overflow: Text.ElideRight
                    textalign: Text.AlignHCenter
                }
            }
        }

        Rectangle {
            width: parent.width
            height: Math.min(instructionsText.implicitHeight + 24, 260)
            radius: 8
            color: "#FF262626"
            Flickable {
                anchors.fill: parent
                anchors.margins: 12
                contentWidth: width
                contentHeight: instructionsText.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                MyText {
                    id: instructionsText
                    objectName: "cashInstructions"
                    width: parent.width
                    text: dialog.instructions
                    color: Theme.white
                    fontsize: 13
                    maxline: 50
                    overflow: Text.ElideRight
                }
            }
        }

        Button {
            id: uploadButton
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            objectName: "cashUpload"
            width: parent.width
            height: 44
            text: Translations.texts["upload_screenshot"]
            focus: true
            onClicked: if (FileDialogCheck.canOpen()) picker.open()
            // Centred both ways, as on the paid button.
            contentItem: Item {
                MyText {
                    anchors.centerIn: parent
                    text: uploadButton.text
                    color: Theme.black
                    fontweight: Font.DemiBold
                    fontsize: 14
                }
            }
            background: Rectangle {
                radius: 8
                color: uploadButton.down ? Theme.accentDark : Theme.accent
                border.width: uploadButton.activeFocus ? 2 : 0
                border.color: Theme.white
            }
        }

        // The picture that goes with "I Have Paid".
        Rectangle {
            objectName: "cashPicked"
            visible: cashState.pickedFile !== ""
            width: parent.width
            height: 64
            radius: 8
            color: "#FF262626"
            MyFileImage {
                id: pickedThumb
                objectName: "cashPickedThumb"
                anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
                width: 48
                height: 48
                path: cashState.pickedFile
                fit: "cover"
            }
            MyText {
                objectName: "cashPickedName"
                anchors { left: pickedThumb.right; leftMargin: 12; right: parent.right; rightMargin: 12
                          verticalCenter: parent.verticalCenter }
                text: ViewUtils.isolated(cashState.pickedName)
                color: Theme.white
                fontsize: 13
                maxline: 1
                overflow: Text.ElideMiddle
            }
        }

        Row {
            width: parent.width
            spacing: 12
            Button {
                id: cancelButton
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                objectName: "cashCancel"
                width: (parent.width - parent.spacing) / 2
                height: 44
                text: Translations.texts["cancel"]
                onClicked: Navigator.popRouteOf(dialog)
                // Centred both ways, as on the paid button.
                contentItem: Item {
                    MyText {
                        anchors.centerIn: parent
                        text: cancelButton.text
                        color: Theme.white
                        fontweight: Font.DemiBold
                        fontsize: 14
                    }
                }
                background: Rectangle {
                    radius: 8
                    color: cancelButton.down ? "#FF3A3A3A" : "#FF2E2E2E"
                    border.width: cancelButton.activeFocus ? 2 : 0
                    border.color: Theme.white
                }
            }
            Button {
                id: paidButton
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                objectName: "cashPaid"
                width: (parent.width - parent.spacing) / 2
                height: 44
                text: Translations.texts["i_have_paid"]
                enabled: !cashState.uploading
                onClicked: cashState.paid()
                contentItem: Item {
                    MyText {
                        anchors.centerIn: parent
                        visible: !cashState.uploading
                        text: paidButton.text
                        color: Theme.white
                        fontweight: Font.DemiBold
                        fontsize: 14
                    }
                    BusyIndicator {
                        anchors.centerIn: parent
                        width: 28
                        height: 28
                        visible: cashState.uploading
                        running: visible
                        palette.dark: Theme.white
                    }
                }
                background: Rectangle {
                    radius: 8
                    color: paidButton.enabled ? (paidButton.down ? Theme.accentDark : Theme.purple) : "#FF4A3A6A"
                    border.width: paidButton.activeFocus ? 2 : 0
                    border.color: Theme.white
                }
            }
        }
    }

}
