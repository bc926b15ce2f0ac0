import QtQuick
import Velmora

// "Cast and crew": the title's people in a grid that the page scrolls. A tap opens the titles
// of that person.
Column {
    id: root
    objectName: "castCrew"

    required property DetailPageState pageState

    readonly property var castList: pageState.cast
    readonly property int columns: Math.max(3, Math.min(15, Math.floor((width + 8) / (110 + 8))))
    readonly property real itemWidth: columns > 0 ? (width - 8 * (columns - 1)) / columns : 110

    spacing: 0

    Item { width: 1; height: 20 }
    MyText {
        width: parent.width
        text: "castandcrew"
        multilanguage: true
        fontsize: 17
        fontweight: Font.DemiBold
        maxline: 1
    }
    Item { width: 1; height: 6 }
    Rectangle {
        width: parent.width
        height: 0.5
        color: Theme.grey
        opacity: 0.6
    }
    Item { width: 1; height: 8 }

    Grid {
        id: grid
        objectName: "castGrid"
        width: parent.width
        columns: root.columns
        columnSpacing: 8
        rowSpacing: 8

        Repeater {
            model: root.castList

            delegate: Column {
                id: person
                required property int index
                required property var modelData

                objectName: "castItem" + index
                width: root.itemWidth
                spacing: 4

                DetailRoundedClip {
                    width: parent.width
                    height: 165 * Math.min(1, root.itemWidth / 110)
                    radius: 6

                    MyUserNetworkImage {
                        anchors.fill: parent
                        url: person.modelData.image
                        fit: "cover"
                    }
                    Rectangle {
                        anchors.fill: parent
                        color: "white"
                        opacity: tap.containsMouse ? 0.08 : 0
                    }
                    MouseArea {
                        id: tap
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: root.pageState.openPerson(person.modelData.id, person.modelData.name)
                    }
                }
                MyText {
                    objectName: "castName"
                    width: parent.width
                    text: person.modelData.name
                    fontsize: 12
                    textalign: Text.AlignHCenter
                    maxline: 1
                    overflow: Text.ElideRight
                }
            }
        }
    }
    Item { width: 1; height: 15 }
}
