import QtQuick
import Velmora

// Stands in for a browser-layout page that is not built yet: the page frame with the page's
// name and arguments as its body.
WebComman {
    id: page

    required property string routeName
    required property var routeArgs

    pageType: routeArgs.pageType !== undefined ? routeArgs.pageType : ""
    prevPage: routeArgs.prevPage !== undefined ? routeArgs.prevPage : ""
    reqData: routeArgs.reqData !== undefined ? routeArgs.reqData : ""

    Column {
        x: 40
        width: page.width - 80
        topPadding: 100
        bottomPadding: 60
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
            model: PageRegistry.describeArguments(page.routeArgs)
            MyText {
                required property string modelData
                width: parent.width
                text: modelData
                color: Theme.white
                fontsize: 14
            }
        }
    }
}
