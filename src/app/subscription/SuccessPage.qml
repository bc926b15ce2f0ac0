import QtQuick
import Velmora

// Where a hosted checkout returns after a payment; it moves on to record it at once.
Rectangle {
    id: page
    objectName: "successPage"
    color: "black"

    SuccessPageState {
        id: pageState
        Component.onCompleted: FirstFrame.after(page, () => pageState.start())
    }
    MyText {
        anchors.centerIn: parent
        text: "payment_successful"
        multilanguage: true
        fontsize: 18
        fontweight: Font.Bold
    }
}
