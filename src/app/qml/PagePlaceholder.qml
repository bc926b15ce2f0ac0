import QtQuick
import Velmora

// Stands in for a page that is not built yet (and for the stub pages of tests): the page's name
// and the arguments it was opened with, under an app bar whose back button closes it.
Rectangle {
    id: page
    objectName: "pagePlaceholder"

    required property string routeName
    required property var routeArgs
    // Shown as a tab of the main frame rather than as a page of its own: nothing to go back from.
    property bool asTab: false
    readonly property var argumentLines: PageRegistry.describeArguments(routeArgs)

    color: Theme.background

    MyAppBarWithBack {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        visible: !page.asTab
        height: visible ? implicitHeight : 0
        title: page.routeName
    }

    Flickable {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        contentHeight: column.height
        clip: true

        Column {
            id: column
            width: parent.width
            spacing: 8

            MyText {
                objectName: "placeholderName"
                width: parent.width
                text: page.routeName
                color: Theme.accent
                fontweight: Font.Bold
                fontsize: 22
            }
            MyText {
                width: parent.width
                text: "This page is not built yet."
                color: Theme.greyText
                fontsize: 14
            }
            Repeater {
                model: page.argumentLines
                MyText {
                    objectName: "placeholderArgument"
                    required property string modelData
                    width: column.width
                    text: modelData
                    color: Theme.white
                    fontsize: 14
                    maxline: 4
                    overflow: Text.ElideRight
                }
            }
        }
    }
}
