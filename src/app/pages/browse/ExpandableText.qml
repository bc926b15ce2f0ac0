import QtQuick
import Velmora

// A text cut to `maxLines` lines with an ellipsis and the link "more"; expanded, the whole text
// with the link "less". A click on the text or on the link switches between the two.
Column {
    id: root

    property string text
    property int maxLines: 10
    property bool expanded: false
    property real fontsize: 14
    property color color: "white"
    // Text.StyledText for descriptions that arrive as simple HTML.
    property int textFormat: Text.PlainText

    readonly property bool cut: !expanded && body.truncated
    spacing: 4

    Text {
        id: body
        objectName: "expandableBody"
        width: root.width
        text: root.text
        color: root.color
        font.family: Theme.fontFamily
        font.pixelSize: root.fontsize
        wrapMode: Text.Wrap
        textFormat: root.textFormat
        maximumLineCount: root.expanded ? 1000000 : root.maxLines
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft

        MouseArea {
            anchors.fill: parent
            enabled: root.expanded || body.truncated
            cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: root.expanded = !root.expanded
        }
    }

    MyText {
        id: link
        objectName: "expandableLink"
        visible: root.expanded || body.truncated
        text: root.expanded ? "less" : "more"
        multilanguage: true
        color: Theme.accent
        fontweight: Font.DemiBold
        fontsize: root.fontsize

        MouseArea {
            anchors.fill: parent
            anchors.margins: -6
            cursorShape: Qt.PointingHandCursor
            onClicked: root.expanded = !root.expanded
        }
        Keys.onReturnPressed: root.expanded = !root.expanded
    }
}
