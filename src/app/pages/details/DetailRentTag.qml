import QtQuick
import Velmora

// Under the watch button: until when a rental runs, that it has ended, or that the title can be
// rented.
Item {
    id: root
    objectName: "rentTag"

    required property DetailPageState pageState
    readonly property string kind: pageState.rentTag
    // Premium titles keep room under the premium tag.
    readonly property real topGap: pageState.premiumTag ? 10 : 0

    visible: kind !== ""
    implicitHeight: kind === "" ? 0 : topGap + content.height + 20

    Item {
        id: content
        y: root.topGap
        width: root.width
        height: root.kind === "expiry" ? expiryBox.height : badgeLine.height

        // The rental and its end, shrunk to fit its line.
        Rectangle {
            id: expiryBox
            objectName: "rentExpiryBox"
            visible: root.kind === "expiry"
            anchors.left: parent.left  // the start edge, mirrored with the layout
            readonly property real natural: expiryRow.implicitWidth + 12
            width: Math.min(natural, root.width)
            height: 26
            radius: 3
            color: "transparent"
            border.width: 0.8
            border.color: Theme.grey
            Row {
                id: expiryRow
                anchors.centerIn: parent
                // The separator's closing space: one item per language run, so that a
                // right-to-left row keeps the colon beside its words.
                spacing: root.pageState.rentRunning ? 4 : 0
                scale: Math.min(1, (root.width - 12) / Math.max(1, implicitWidth))
                MyText {
                    objectName: "rentExpiryLabel"
                    text: root.pageState.rentRunning ? (Translations.texts["rent_expire_on"] ?? "rent_expire_on") + " :"
                                                     : (Translations.texts["rent_expired"] ?? "rent_expired")
                    color: Theme.white
                    fontsize: 13
                    maxline: 1
                }
                MyText {
                    objectName: "rentExpiryDate"
                    visible: root.pageState.rentRunning
                    text: root.pageState.rentExpiryText
                    color: Theme.accent
                    fontweight: Font.DemiBold
                    fontsize: 13
                    maxline: 1
                }
            }
        }

        // Rentable: the currency badge and the rent note.
        Row {
            id: badgeLine
            objectName: "rentBadgeLine"
            visible: root.kind === "badge"
            width: root.width
            spacing: 8
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 22
                height: 22
                radius: 11
                color: Theme.purple
                MyText {
                    anchors.centerIn: parent
                    text: root.pageState.currencySymbol
                    color: Theme.white
                    fontweight: Font.DemiBold
                    fontsize: 11
                    maxline: 1
                }
            }
            MyText {
                anchors.verticalCenter: parent.verticalCenter
                text: "renttag"
                multilanguage: true
                color: Theme.white
                fontsize: 14
                maxline: 1
            }
        }
    }
}
