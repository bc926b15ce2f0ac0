import QtQuick
import Velmora

// The footer of the browser-layout pages: brand, social links, help pages, categories, store
// badges and the rights line. Four columns from a window width of 800, one column below.
Column {
    id: footer
    objectName: "webFooter"

    property string newPage: ""
    property string oldPage: ""
    // Runs after a category tap has started its loads (the shell scrolls back to the top).
    signal typeSelected()

    readonly property real windowWidth: Responsive.windowWidth > 0 ? Responsive.windowWidth : width
    readonly property bool rowLayout: windowWidth >= 800
    readonly property bool wide: windowWidth > 1200
    readonly property real sideMargin: wide ? 80 : 20

    WebFooterState {
        id: footerState
        newPage: footer.newPage
        oldPage: footer.oldPage
        onTypeSelected: footer.typeSelected()
        Component.onCompleted: start()
    }

    // `text` is an interface-text key.
    component Heading: MyText {
        objectName: "footerHeading"
        multilanguage: true
        // Wraps within its column instead of running past the window.
        width: parent ? parent.width : implicitWidth
        color: Theme.white
        fontsize: 16
        fontweight: Font.DemiBold
    }

    component LinkItem: Row {
        id: item
        property string title
        signal tapped()
        spacing: 8
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 5
            height: 5
            radius: 2.5
            color: Theme.grey
        }
        InteractiveText {
            width: item.width - 13
            text: item.title
            onClicked: item.tapped()
        }
    }

    component Badge: InteractiveIcon {
        id: badge
        property string picture
        property bool big: false
        width: big ? 160 : 130
        height: big ? 48 : 40
        MyImage {
            anchors.fill: parent
            anchors.margins: badge.hovered ? 3 : 0
            name: badge.picture
            fit: "contain"
        }
    }

    Component {
        id: logo
        Item {
            implicitHeight: 70
            MyImage {
                objectName: "footerLogo"
                anchors.left: parent.left  // the start edge, with the column's texts
                width: 70
                height: 70
                name: "appicon.png"
                fit: "contain"
            }
        }
    }

    Component {
        id: description
        MyText {
            objectName: "footerDescription"
            text: footerState.description
            color: Theme.greyText
            fontsize: 14
            maxline: 50
            overflow: Text.ElideRight
        }
    }

    Component {
        id: socialBlock
        Column {
            objectName: "footerSocial"
            visible: footerState.showSocial
            spacing: 10
            Heading { text: "footer_connect_with_us" }
            StartStrip {
                width: parent.width
                height: 44
                item: socialRow
                Row {
                    id: socialRow
                    spacing: 10
                    Repeater {
                        model: footerState.socialLinks
                        InteractiveIcon {
                            id: tile
                            objectName: "footerSocialLink"
                            required property var modelData
                            width: 42
                            height: 42
                            onClicked: footerState.openLink(modelData.url, true)
                            Rectangle {
                                anchors.centerIn: parent
                                width: tile.hovered ? 42 : 40
                                height: width
                                radius: width / 2
                                color: tile.hovered ? "#FF3A3A3A" : "#FF1F1F1F"
                                MyNetworkImage {
                                    anchors.centerIn: parent
                                    width: tile.hovered ? 23 : 24
                                    height: width
                                    url: tile.modelData.image
                                    fit: "contain"
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: helpBlock
        Column {
            id: help
            objectName: "footerHelp"
            visible: footerState.showHelp
            spacing: 10
            Heading { text: "footer_help" }
            Repeater {
                model: footerState.helpPages
                LinkItem {
                    objectName: "footerHelpLink"
                    required property var modelData
                    width: help.width
                    title: modelData.title
                    onTapped: footerState.openLink(modelData.url, false)
                }
            }
        }
    }

    Component {
        id: categoryBlock
        Column {
            id: categories
            objectName: "footerCategories"
            visible: footerState.showTypes
            spacing: 10
            Heading { text: "footer_browse_categories" }
            Grid {
                columns: 2
                columnSpacing: 10
                rowSpacing: 10
                Repeater {
                    model: footerState.types
                    LinkItem {
                        objectName: "footerCategory"
                        required property var modelData
                        required property int index
                        width: (categories.width - 10) / 2
                        title: modelData.name
                        onTapped: footerState.selectType(index)
                    }
                }
            }
        }
    }

    Component {
        id: downloadBlock
        Column {
            objectName: "footerDownload"
            spacing: 10
            Heading { text: "footer_download_app" }
            Badge {
                objectName: "footerPlayStore"
                big: footer.wide
                picture: "playstore.png"
                onClicked: footerState.openAndroidStore()
            }
            Badge {
                objectName: "footerAppStore"
                big: footer.wide
                picture: "applestore.png"
                onClicked: footerState.openIosStore()
            }
        }
    }

    Item {
        width: footer.width
        height: body.height + 60

        Loader {
            id: body
            x: footer.sideMargin
            y: 30
            width: footer.width - 2 * footer.sideMargin
            sourceComponent: footer.rowLayout ? rowFooter : columnFooter
        }
    }

    Component {
        id: rowFooter
        Row {
            objectName: "footerRow"
            spacing: 24
            readonly property real unit: (width - 3 * spacing) / 6
            Column {
                width: parent.unit * 2
                spacing: 14
                Loader { width: parent.width; sourceComponent: logo }
                Loader { width: parent.width; sourceComponent: description }
                Loader { width: parent.width; sourceComponent: socialBlock }
            }
            Loader { width: parent.unit; sourceComponent: helpBlock }
            Loader { width: parent.unit * 2; sourceComponent: categoryBlock }
            Loader { width: parent.unit; sourceComponent: downloadBlock }
        }
    }

    Component {
        id: columnFooter
        Column {
            objectName: "footerColumn"
            spacing: 20
            Loader { width: parent.width; sourceComponent: logo }
            Loader { width: parent.width; sourceComponent: description }
            Loader { width: parent.width; sourceComponent: socialBlock }
            Loader { width: parent.width; sourceComponent: categoryBlock }
            Loader { width: parent.width; sourceComponent: helpBlock }
            Loader { width: parent.width; sourceComponent: downloadBlock }
        }
    }

    Rectangle {
        width: footer.width
        height: 1
        color: "#FF333333"
    }

    Rectangle {
        width: footer.width
        height: 50
        color: "#FF0D0D0D"
        MyText {
            objectName: "footerRights"
            anchors.centerIn: parent
            text: Translations.texts["footer_copyright"].arg(new Date().getFullYear())
            color: Theme.greyText
            fontsize: 13
        }
    }
}
