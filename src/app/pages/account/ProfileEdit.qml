import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import Velmora

// The profile editor: picture, full name and the contact that is not the sign-in identity.
Rectangle {
    id: page
    objectName: "profileEdit"
    color: "black"

    ProfileEditState {
        id: editState
        Component.onCompleted: FirstFrame.after(page, () => editState.start())
        onGalleryRequested: if (FileDialogCheck.canOpen()) fileDialog.open()
    }

    FileDialog {
        id: fileDialog
        objectName: "galleryDialog"
        // Found when the page is already in the window: left to itself the dialog looks for it
        // while the page is still being made, finds none and then never shows.
        parentWindow: page.Window.window
        title: Translations.texts["choosegallry"] || "choosegallry"
        fileMode: FileDialog.OpenFile
        currentFolder: FileDialogCheck.picturesFolder()
        nameFilters: ["Images (*.jpg *.jpeg *.png *.bmp *.webp *.gif *.tif *.tiff *.apng)"]
        onAccepted: editState.pickFile(selectedFile)
    }

    MyAppBarWithBack {
        id: appBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        title: "editprofile"
        translate: true
        z: 1
    }

    // The read failed: the fields keep what the page knew, and the viewer can ask again.
    LoadFailedBar {
        objectName: "profileReadFailed"
        visible: editState.readFailed
        anchors.top: appBar.bottom
        anchors.topMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 24, 560)
        z: 2
        onRetry: editState.retry()
    }

    Flickable {
        id: scroller
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: parent.bottom }
        contentWidth: width
        contentHeight: column.implicitHeight + 50
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            width: Math.min(scroller.width - 40, 520)
            x: (scroller.width - width) / 2
            // The picture starts below the toast that reports the update (48 from the window's
            // top, about 40 high), so the message never covers it.
            y: 44
            spacing: 0

            Item {
                objectName: "profilePicture"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 90
                height: 90
                Rectangle { anchors.fill: parent; radius: width / 2; color: "#FF2A2A2A" }
                MyFileImage {
                    objectName: "profilePictureFile"
                    anchors.fill: parent
                    visible: editState.pictureIsFile
                    path: editState.pictureIsFile ? editState.picture : ""
                    fit: "cover"
                    layer.enabled: visible
                    layer.effect: RoundedMask { radius: width / 2 }
                }
                MyUserNetworkImage {
                    objectName: "profilePictureImage"
                    anchors.fill: parent
                    visible: !editState.pictureIsFile
                    url: editState.pictureIsFile ? "" : editState.picture
                    layer.enabled: visible
                    layer.effect: RoundedMask { radius: width / 2 }
                }
            }
            Item { width: 1; height: 6 }
            Button {
                id: changeButton
                objectName: "changePicture"
                anchors.horizontalCenter: parent.horizontalCenter
                flat: true
                contentItem: MyText { text: "change"; multilanguage: true; color: Theme.accent; fontsize: 15; fontweight: Font.DemiBold }
                background: Rectangle { color: changeButton.hovered || changeButton.activeFocus ? "#FF1F1F1F" : "transparent"; radius: 6 }
                onClicked: editState.pickImageDialog()
            }
            Item { width: 1; height: 20 }

            ProfileTextField {
                id: nameField
                objectName: "nameField"
                width: parent.width
                label: "fullname"
                text: editState.name
                focus: true
                onEdited: value => editState.name = value
                onSubmitted: contactField.visible ? contactField.forceActiveFocus() : editState.save()
            }
            Item { width: 1; height: 18 }

            // The contact the viewer may change...
            ProfileTextField {
                id: contactField
                objectName: editState.phoneSignIn ? "emailField" : "mobileField"
                width: parent.width
                label: editState.phoneSignIn ? "email_address" : "mobile_number"
                digitsOnly: !editState.phoneSignIn
                text: editState.phoneSignIn ? editState.email : editState.mobile
                onEdited: value => editState.phoneSignIn ? (editState.email = value) : (editState.mobile = value)
                onSubmitted: editState.save()
            }
            Item { width: 1; height: 18 }

            // ...and the sign-in identity, shown only.
            Rectangle {
                objectName: "readOnlyContact"
                readonly property string value: editState.phoneSignIn ? editState.mobile : editState.email
                width: parent.width
                height: 64
                radius: 8
                color: "transparent"
                border.width: 1
                border.color: value === "" || value === "-" ? "#FF333333" : "#FF5A5A5A"
                Column {
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 14 }
                    spacing: 4
                    MyText { objectName: "readOnlyContactTitle"; width: parent.width; text: editState.phoneSignIn ? "mobile_number" : "email_address"; multilanguage: true; color: Theme.grey; fontsize: 12 }
                    MyText { objectName: "readOnlyContactValue"; width: parent.width; text: ViewUtils.isolated(parent.parent.value); fontsize: 15; maxline: 2; overflow: Text.ElideRight }
                }
            }
            Item { width: 1; height: 30 }

            Rectangle {
                id: saveButton
                objectName: "saveButton"
                width: parent.width
                height: 52
                radius: 26
                activeFocusOnTab: true
                color: Theme.accent
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Theme.accent }
                    GradientStop { position: 1; color: Theme.accentDark }
                }
                opacity: saveArea.pressed ? 0.85 : 1
                border.width: activeFocus ? 2 : 0
                border.color: "white"
                Keys.onReturnPressed: editState.save()
                Keys.onEnterPressed: editState.save()
                Keys.onSpacePressed: editState.save()
                MyText { anchors.centerIn: parent; text: "save"; multilanguage: true; fontsize: 17; fontweight: Font.Bold }
                MouseArea {
                    id: saveArea
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: editState.save()
                }
            }
        }
    }
}
