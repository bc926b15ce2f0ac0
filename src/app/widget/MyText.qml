import QtQuick
import Velmora

// The text element of every screen, in the Inter typeface. With `multilanguage` the text is an
// interface-text key, shown in the current language and shown again when the language changes.
Item {
    id: root

    property color color: "white"
    property int fontweight: Font.Normal
    property string text
    property int textalign: Text.AlignLeft
    property real fontsize: 14
    // "normal" or "italic".
    property string fontstyle: "normal"
    property bool isShadowText: false
    property real letterSpacing: 0
    // The most lines shown; 0 for no limit.
    property int maxline: 0
    property bool multilanguage: false
    property int overflow: Text.ElideNone
    property bool withShaderMask: false

    readonly property string shownText: multilanguage
        ? (Translations.texts[text] !== undefined ? Translations.texts[text] : text)
        : text
    readonly property alias label: label

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight

    Text {
        id: label
        objectName: "myTextLabel"
        width: root.width
        text: root.shownText
        color: root.color
        font.family: Theme.fontFamily
        font.weight: root.fontweight
        font.pixelSize: root.fontsize
        font.italic: root.fontstyle === "italic"
        font.letterSpacing: root.letterSpacing
        horizontalAlignment: root.textalign
        wrapMode: Text.Wrap
        maximumLineCount: root.maxline > 0 ? root.maxline : 1000000
        elide: root.overflow
        textFormat: Text.PlainText
        visible: !root.withShaderMask
        // A dark copy under the glyphs, drawn with them: no layer and no blur pass per text.
        style: root.isShadowText ? Text.Raised : Text.Normal
        styleColor: Qt.rgba(0, 0, 0, 0.75)
    }

    // The glyphs filled with the orange gradient, made only for the texts that ask for it.
    Loader {
        anchors.fill: label
        active: root.withShaderMask
        sourceComponent: Tint {
            sourceItem: label
            color: "#FFFAA134"
            endColor: "#FFF49510"
        }
    }
}
