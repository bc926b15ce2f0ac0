import QtQuick
import Velmora

// One transaction of the history in the colours of its status: plan name, price, end date and,
// when the transaction has an end date, the status badge.
Rectangle {
    id: root

    required property var card

    implicitHeight: Math.max(70, content.implicitHeight + 24)
    radius: 5
    color: card.background
    border.width: 0.5
    border.color: card.border

    Column {
        id: content
        anchors { left: parent.left; right: badge.visible ? badge.left : parent.right; top: parent.top; margins: 12 }
        spacing: 6

        MyText {
            objectName: "transactionName"
            width: parent.width
            text: root.card.name
            color: root.card.titleColor
            fontweight: Font.Bold
            fontsize: 17
            maxline: 2
            overflow: Text.ElideRight
        }
        Row {
            // At the start edge, also when the layout is mirrored.
            anchors.left: parent.left
            // The colon belongs to the words, the space between is the row's: a separate ": "
            // stood on the wrong side of the colon right to left.
            spacing: 4
            MyText { objectName: "transactionPriceLabel"; text: (Translations.texts["price"] ?? "price") + ":"; color: root.card.textColor; fontsize: 13 }
            MyText {
                objectName: "transactionPrice"
                text: root.card.price
                color: root.card.textColor
                fontweight: Font.DemiBold
                fontsize: 13
            }
        }
        Row {
            // At the start edge, also when the layout is mirrored.
            anchors.left: parent.left
            spacing: 4
            MyText {
                objectName: "transactionExpiryLabel"
                text: (Translations.texts[root.card.expiryLabel] ?? root.card.expiryLabel) + ":"
                color: root.card.textColor
                fontsize: 13
            }
            MyText {
                objectName: "transactionExpiry"
                text: root.card.expiry
                color: root.card.textColor
                fontsize: 13
            }
        }
    }
    Rectangle {
        id: badge
        objectName: "transactionBadge"
        visible: root.card.hasBadge
        anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
        width: badgeText.implicitWidth + 24
        height: 32
        radius: 15
        color: root.card.badgeBackground
        border.width: 1
        border.color: root.card.badgeText
        MyText {
            id: badgeText
            objectName: "transactionStatus"
            anchors.centerIn: parent
            text: root.card.status
            multilanguage: true
            color: root.card.badgeText
            fontweight: Font.DemiBold
            fontsize: 12
            maxline: 1
        }
    }
}
