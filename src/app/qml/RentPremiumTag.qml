import QtQuick
import Velmora

// The corner tags of a poster: "Premium" on purple and the rent price on pink-red, one under
// the other, aligned to the right edge. A flag counts only when it is exactly 1.
Column {
    id: root

    property int isPremium: 0
    property int isRent: 0
    property int price: 0
    property string currencySymbol: ""

    spacing: 5
    // Read here: the delegates are made before they join the mirrored layout.
    readonly property bool mirrored: LayoutMirroring.enabled

    Repeater {
        model: {
            Translations.language // the price is written again in a newly chosen language's digits
            return ViewUtils.rentPremiumTags(root.isPremium, root.isRent, root.price, root.currencySymbol)
        }

        Item {
            id: tag
            required property var modelData
            objectName: "posterTag"
            anchors.right: parent ? parent.right : undefined
            width: Math.max(30, label.implicitWidth + 10)
            height: Math.max(15, label.implicitHeight + 6)

            // Rounded on the side away from the edge (the left, or the right in a right-to-left
            // layout), square at the edge, with a thin white border.
            Canvas {
                objectName: "posterTagShape"
                anchors.fill: parent
                transform: Scale { origin.x: width / 2; xScale: root.mirrored ? -1 : 1 }
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.reset()
                    const w = width, h = height, r = Math.min(15, h / 2), b = 0.7
                    ctx.beginPath()
                    ctx.moveTo(w - b / 2, b / 2)
                    ctx.lineTo(r, b / 2)
                    ctx.arcTo(b / 2, b / 2, b / 2, h / 2, r - b / 2)
                    ctx.arcTo(b / 2, h - b / 2, r, h - b / 2, r - b / 2)
                    ctx.lineTo(w - b / 2, h - b / 2)
                    ctx.closePath()
                    ctx.fillStyle = tag.modelData.color
                    ctx.fill()
                    ctx.lineWidth = b
                    ctx.strokeStyle = "white"
                    ctx.stroke()
                }
            }
            MyText {
                id: label
                objectName: "posterTagText"
                anchors.centerIn: parent
                text: tag.modelData.text
                color: "white"
                fontweight: Font.DemiBold
                fontsize: 8
                maxline: 1
                overflow: Text.ElideRight
            }
        }
    }
}
