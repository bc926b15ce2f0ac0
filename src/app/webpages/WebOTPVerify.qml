import QtQuick
import QtQuick.Controls.Basic
import Velmora

// The browser layout's phone-code panel: the code texted to the number, typed into six boxes
// (or read by the service) and confirmed.
WebPanelFrame {
    id: page
    objectName: "webOTPVerify"

    // The number to verify, from the dialog host.
    property string text
    signal closed(var result)

    WebOTPVerifyState {
        id: otpState
        objectName: "webOTPVerifyState"
        phone: page.text
        onFocusCode: codeField.focusInput()
        Component.onCompleted: FirstFrame.after(page, () => otpState.start())
    }

    WebPanelBack {
        objectName: "otpBack"
        onClicked: if (Navigator.canPop()) Navigator.popRouteOf(page)
    }
    MyImage {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 90
        height: 90
        name: "appicon.png"
        fit: "contain"
    }
    Item { width: 1; height: 20 }
    MyText {
        width: page.column.width
        text: "verifyphonenumber"
        multilanguage: true
        fontsize: 22
        fontweight: Font.Bold
        textalign: Text.AlignHCenter
        maxline: 2
    }
    Item { width: 1; height: 8 }
    MyText {
        width: page.column.width
        text: "code_sent_desc"
        multilanguage: true
        color: Theme.greyText
        fontsize: 15
        textalign: Text.AlignHCenter
        maxline: 2
    }
    MyText {
        objectName: "otpPhone"
        width: page.column.width
        text: ViewUtils.isolated(otpState.phone)
        fontsize: 16
        fontweight: Font.Bold
        textalign: Text.AlignHCenter
    }
    Item { width: 1; height: 25 }

    // While a code is requested: only the spinner.
    BusyIndicator {
        objectName: "otpSpinner"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: otpState.loadingOTP
        running: visible
    }
    Column {
        objectName: "otpCodeArea"
        width: page.column.width
        visible: !otpState.loadingOTP
        spacing: 20
        WebCodeField {
            id: codeField
            objectName: "otpCodeField"
            anchors.horizontalCenter: parent.horizontalCenter
            length: 6
            boxSize: Math.min(45, (parent.width - 5 * 8) / 6)
            spacing: 8
            code: otpState.code
            onEdited: text => otpState.code = text
            onAccepted: otpState.confirm()
            Component.onCompleted: focusInput()
        }
        WebPanelButton {
            objectName: "otpConfirm"
            width: parent.width
            text: "confirm"
            onClicked: otpState.confirm()
        }
        MyText {
            id: resendLink
            objectName: "otpResend"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "resend"
            multilanguage: true
            color: Theme.accent
            fontsize: 15
            fontweight: Font.DemiBold
            MouseArea {
                anchors.fill: parent
                anchors.margins: -8
                cursorShape: Qt.PointingHandCursor
                onClicked: otpState.resend()
            }
        }
    }
}
