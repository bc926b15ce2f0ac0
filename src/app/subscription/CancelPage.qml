import QtQuick
import Velmora

// Where a hosted checkout returns after a cancellation; it moves on to the plans at once.
Rectangle {
    id: page
    objectName: "cancelPage"
    color: "black"

    CancelPageState {
        id: pageState
        Component.onCompleted: FirstFrame.after(page, () => pageState.start())
    }
    MyText {
        anchors.centerIn: parent
        text: "payment_cancelled"
        multilanguage: true
        fontsize: 18
        fontweight: Font.Bold
    }
}
