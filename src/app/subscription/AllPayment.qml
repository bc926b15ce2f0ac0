import QtQuick
import QtQuick.Controls.Basic
import Velmora

// The checkout page: the amount to pay with the coupon box, then the payment gateways.
Rectangle {
    id: page
    objectName: "allPayment"
    color: "black"

    property string payType
    property string producerId
    property string itemId
    property string price
    property var title
    property string typeId
    property string videoType
    property string subVideoType
    property var productPackage
    property string resumeOrderId

    // The back request is refused: the page closes itself with the paid flag.
    function allowBack() {
        pageState.backRequested()
        return false
    }

    AllPaymentState {
        id: pageState
        payType: page.payType
        producerId: page.producerId
        itemId: page.itemId
        price: page.price
        title: page.title
        typeId: page.typeId
        videoType: page.videoType
        subVideoType: page.subVideoType
        productPackage: page.productPackage
        resumeOrderId: page.resumeOrderId
        Component.onCompleted: FirstFrame.after(page, () => pageState.start())
        onCouponFieldCleared: couponField.clear()
    }

    MyAppBarWithBack {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: "payment_details"
        translate: true
        customBack: true
        // A payment waiting to be recorded is warned about before the page goes.
        onBackClicked: pageState.unrecorded ? pageState.backRequested() : Navigator.popRouteOf(page)
        z: 1
    }

    Rectangle {
        id: card
        objectName: "paymentCard"
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 15
        height: cardColumn.implicitHeight + 30
        radius: 10
        color: Theme.sheetBackground

        Column {
            id: cardColumn
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 15
            spacing: 12

            // The coupon box: a field with "apply", or the applied coupon with "remove".
            Item {
                objectName: "couponBox"
                width: parent.width
                height: 48
                visible: pageState.couponShown
                enabled: !pageState.busy && !pageState.unrecorded

                TextField {
                    id: couponField
                    objectName: "couponField"
                    anchors.left: parent.left
                    anchors.right: applyButton.left
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    height: 46
                    visible: !pageState.couponApplied
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    placeholderText: Translations.texts["coupon_code_hint"] || "coupon_code_hint"
                    placeholderTextColor: Theme.grey
                    leftPadding: 12
                    background: Rectangle {
                        radius: 8
                        color: "black"
                        border.width: couponField.activeFocus ? 2 : 1
                        border.color: couponField.activeFocus ? Theme.accent : "#FF424242"
                    }
                    onTextEdited: pageState.couponEdited(text)
                    onAccepted: {
                        focus = false
                        pageState.couponSubmitted(text)
                    }
                }
                MyText {
                    objectName: "couponAppliedText"
                    anchors.left: parent.left
                    anchors.right: applyButton.left
                    anchors.verticalCenter: parent.verticalCenter
                    visible: pageState.couponApplied
                    text: "coupon_applied"
                    multilanguage: true
                    color: Theme.accent
                    fontweight: Font.Bold
                    fontsize: 15
                }
                Rectangle {
                    id: applyButton
                    objectName: pageState.couponApplied ? "couponRemove" : "couponApply"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(80, buttonText.implicitWidth + 28)
                    height: 36
                    radius: 6
                    color: "white"
                    opacity: parent.enabled ? 1 : 0.5
                    activeFocusOnTab: true
                    border.width: activeFocus ? 2 : 0
                    border.color: Theme.accent
                    function press() {
                        couponField.focus = false
                        if (pageState.couponApplied) pageState.removeCoupon()
                        else pageState.applyPressed()
                    }
                    Keys.onReturnPressed: press()
                    Keys.onSpacePressed: press()
                    MyText {
                        id: buttonText
                        anchors.centerIn: parent
                        text: pageState.couponApplied ? "remove" : "apply"
                        multilanguage: true
                        color: "black"
                        fontweight: Font.Bold
                        fontsize: 14
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: parent.press()
                    }
                }
            }
            MyText {
                objectName: "couponNote"
                width: parent.width
                visible: pageState.couponShown
                text: "coupon_not_for"
                multilanguage: true
                color: Theme.grey
                fontsize: 12
            }

            // The amount bar: what is paid, and the price struck through under a coupon.
            Rectangle {
                objectName: "amountBar"
                width: parent.width
                height: Math.max(50, amountFlow.implicitHeight + 16)
                radius: 8
                color: "black"
                Flow {
                    id: amountFlow
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.margins: 12
                    spacing: 6
                    MyText {
                        height: amountText.height
                        text: "payable_amount_is"
                        multilanguage: true
                        fontsize: 15
                        Component.onCompleted: label.verticalAlignment = Text.AlignVCenter
                    }
                    MyText {
                        id: amountText
                        objectName: "amountText"
                        text: pageState.shownFinalAmount
                        color: Theme.accent
                        fontweight: Font.Bold
                        fontsize: 20
                    }
                    MyText {
                        objectName: "struckPrice"
                        height: amountText.height
                        visible: pageState.couponApplied
                        text: pageState.shownPrice
                        color: Theme.grey
                        fontsize: 15
                        Component.onCompleted: {
                            label.font.strikeout = true
                            label.verticalAlignment = Text.AlignVCenter
                        }
                    }
                }
            }
        }
    }

    Flickable {
        id: scroller
        anchors.top: card.bottom
        anchors.topMargin: 10
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: body.implicitHeight + 30
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: body
            x: 15
            width: scroller.width - 30
            spacing: 0

            Item {
                objectName: "optionsSpinner"
                width: parent.width
                height: 230
                visible: pageState.optionsLoading
                PageLoaderWithStroke { anchors.centerIn: parent }
            }

            // A payment the gateway took, waiting to be recorded: only recording it again is
            // offered, so the viewer is not led to pay twice.
            Column {
                objectName: "unrecordedBlock"
                width: parent.width
                spacing: 16
                topPadding: 20
                visible: !pageState.optionsLoading && pageState.unrecorded
                MyText {
                    width: parent.width
                    text: "payment_not_recorded_desc"
                    multilanguage: true
                    fontsize: 15
                    textalign: Text.AlignHCenter
                }
                Rectangle {
                    id: retryButton
                    objectName: "retryRecording"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.max(200, retryText.implicitWidth + 40)
                    height: 46
                    radius: 23
                    color: Theme.accent
                    opacity: pageState.busy ? 0.5 : 1
                    activeFocusOnTab: true
                    border.width: activeFocus ? 2 : 0
                    border.color: "white"
                    Keys.onReturnPressed: pageState.retryRecording()
                    Keys.onSpacePressed: pageState.retryRecording()
                    MyText {
                        id: retryText
                        anchors.centerIn: parent
                        text: "retry_recording"
                        multilanguage: true
                        color: "black"
                        fontweight: Font.Bold
                        fontsize: 15
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: !pageState.busy
                        cursorShape: Qt.PointingHandCursor
                        onClicked: pageState.retryRecording()
                    }
                }
            }

            NoData {
                objectName: "noPayment"
                width: parent.width
                height: 320
                visible: pageState.noPayment && !pageState.unrecorded
                titleKey: "no_payment"
                subtitleKey: "no_payment_desc"
            }

            Column {
                objectName: "gatewayList"
                width: parent.width
                spacing: 12
                visible: !pageState.optionsLoading && !pageState.noPayment && !pageState.unrecorded

                MyText {
                    width: parent.width
                    text: "payment_methods"
                    multilanguage: true
                    fontweight: Font.Bold
                    fontsize: 18
                }
                MyText {
                    width: parent.width
                    text: "choose_a_payment_methods_to_pay"
                    multilanguage: true
                    color: Theme.grey
                    fontsize: 14
                }
                MyText {
                    width: parent.width
                    text: "pay_with"
                    multilanguage: true
                    color: Theme.accent
                    fontweight: Font.Bold
                    fontsize: 15
                }
                Repeater {
                    model: pageState.gateways
                    delegate: Rectangle {
                        id: gatewayButton
                        required property string modelData
                        objectName: "gateway_" + modelData
                        width: body.width
                        height: 85
                        radius: 10
                        color: "white"
                        opacity: pageState.busy ? 0.5 : 1
                        activeFocusOnTab: true
                        border.width: activeFocus ? 3 : 0
                        border.color: Theme.accent
                        Keys.onReturnPressed: pageState.openPayment(modelData)
                        Keys.onSpacePressed: pageState.openPayment(modelData)

                        MyImage {
                            id: logo
                            anchors.left: parent.left
                            anchors.leftMargin: 18
                            anchors.verticalCenter: parent.verticalCenter
                            width: 70
                            height: 45
                            fit: "contain"
                            name: "pg_" + gatewayButton.modelData + ".png"
                        }
                        MyText {
                            anchors.left: logo.right
                            anchors.leftMargin: 18
                            anchors.right: arrow.left
                            anchors.verticalCenter: parent.verticalCenter
                            text: ({ "paypal": "Paypal", "stripe": "Stripe", "cash": "Cash" })[gatewayButton.modelData]
                            color: "black"
                            fontweight: Font.Bold
                            fontsize: 17
                        }
                        MyImage {
                            id: arrow
                            anchors.right: parent.right
                            anchors.rightMargin: 18
                            anchors.verticalCenter: parent.verticalCenter
                            width: 18
                            height: 18
                            fit: "contain"
                            color: "black"
                            mirrored: Translations.rightToLeft  // not the attached value: it misses inheritance that arrives after creation
                            name: "ic_arrow_right.png"
                        }
                        MouseArea {
                            anchors.fill: parent
                            enabled: !pageState.busy
                            cursorShape: Qt.PointingHandCursor
                            onClicked: pageState.openPayment(gatewayButton.modelData)
                        }
                    }
                }
            }
        }
    }
}
