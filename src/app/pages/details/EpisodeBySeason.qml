import QtQuick
import Velmora

// The episodes of the selected season under the show page's season tabs, page after page. A tap
// on a row plays its episode; the square at a row's end downloads it.
Item {
    id: root
    objectName: "episodeBySeason"

    required property int videoId
    required property int typeId
    required property int seasonPos
    // [{id, name}]
    required property var seasonList

    implicitHeight: listState.placeholderShown ? placeholder.height : list.height

    // The player opened from a row was left by its comments button.
    signal commentsRequested()
    // A row's sign-in closed over the show page, which reads the show again.
    signal signInClosed()

    EpisodeBySeasonState {
        id: listState
        objectName: "episodeListState"
        onCommentsRequested: root.commentsRequested()
        onSignInClosed: root.signInClosed()
        videoId: root.videoId
        typeId: root.typeId
        seasonPos: root.seasonPos
        seasonList: root.seasonList
    }

    EpisodeShimmer {
        id: placeholder
        objectName: "episodePlaceholder"
        width: root.width
        count: 5
        visible: listState.placeholderShown
    }

    Column {
        id: list
        width: root.width
        visible: !listState.placeholderShown
        spacing: 15

        Repeater {
            model: EpisodeProvider.episodeList
            delegate: FocusScope {
                id: row
                objectName: "episodeRow" + index
                required property int index
                required property var name
                required property var landscape
                readonly property var info: listState.rows[index] || ({})
                readonly property var download: listState.downloads[index] || ({})

                width: list.width
                height: Math.max(62, texts.height)
                activeFocusOnTab: true

                Rectangle {
                    anchors.fill: parent
                    anchors.margins: -4
                    radius: 6
                    color: "white"
                    opacity: rowMouse.containsMouse || row.activeFocus ? 0.06 : 0
                }
                MouseArea {
                    id: rowMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: listState.play(row.index)
                }
                Keys.onReturnPressed: listState.play(row.index)
                Keys.onEnterPressed: listState.play(row.index)

                DetailRoundedClip {
                    id: picture
                    objectName: "episodePicture"
                    // Anchored, not placed, so that right to left the picture leads at the right.
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    width: 100
                    height: 62
                    radius: 6
                    MyNetworkImage {
                        anchors.fill: parent
                        url: row.landscape || ""
                        fit: "cover"
                    }
                    MyImage {
                        x: 8
                        y: parent.height - 8 - height
                        width: 13
                        height: 13
                        name: "ic_play.png"
                        color: "white"
                        fit: "contain"
                    }
                    Rectangle {
                        objectName: "episodeProgress"
                        visible: (row.info.progress === undefined ? -1 : row.info.progress) >= 0
                        x: 2
                        y: parent.height - 2 - height
                        width: parent.width - 4
                        height: 3
                        radius: 1.5
                        color: "#80FFFFFF"
                        Rectangle {
                            objectName: "episodeProgressFill"
                            anchors.left: parent.left  // the start edge: right to left it fills from the right
                            width: parent.width * Math.max(0, row.info.progress || 0)
                            height: parent.height
                            radius: 1.5
                            color: Theme.pinkRed
                        }
                    }
                }

                Column {
                    id: texts
                    anchors.left: picture.right
                    anchors.leftMargin: 15
                    anchors.right: control.left
                    anchors.rightMargin: 15
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    MyText {
                        objectName: "episodeName"
                        width: parent.width
                        text: row.name || ""
                        fontsize: 14
                        maxline: 2
                        overflow: Text.ElideRight
                    }
                    Row {
                        anchors.left: parent.left  // the start edge, under the name, mirrored with the layout
                        spacing: 10
                        MyText {
                            objectName: "episodeDuration"
                            text: row.info.durationText || "-"
                            color: Theme.greyText
                            fontsize: 12
                            maxline: 1
                        }
                        MyText {
                            visible: row.info.premium === true
                            anchors.verticalCenter: parent.verticalCenter
                            text: "primetag"
                            multilanguage: true
                            color: Theme.accent
                            fontsize: 10
                            maxline: 1
                        }
                    }
                }

                // The episode's download control, or an empty place.
                Item {
                    id: control
                    objectName: "episodeDownload" + row.index
                    readonly property string kind: row.download.kind || ""
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 35
                    height: 35
                    visible: row.download.shown === true
                    Rectangle {
                        anchors.fill: parent
                        radius: 5
                        color: "white"
                        opacity: controlMouse.containsMouse ? 0.1 : 0
                    }
                    DetailProgressRing {
                        anchors.centerIn: parent
                        visible: control.kind === "progress" || control.kind === "waiting"
                        waiting: control.kind === "waiting"
                        radius: 7.5
                        lineWidth: 2
                        fraction: (row.download.percent || 0) / 100
                    }
                    MyImage {
                        anchors.centerIn: parent
                        visible: control.kind !== "progress" && control.kind !== "waiting"
                        width: 15
                        height: 15
                        name: control.kind === "complete" ? "ic_download_done.png" : "ic_download.png"
                        color: "white"
                        fit: "contain"
                    }
                    MouseArea {
                        id: controlMouse
                        anchors.fill: parent
                        enabled: control.visible
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: listState.tapDownload(row.index)
                    }
                }
            }
        }

        EpisodeShimmer {
            objectName: "episodeMorePlaceholder"
            width: list.width
            count: 1
            visible: listState.loadingMore
        }
    }

    // Over the last rows while further pages exist: a fade and the "view_more" button.
    Item {
        objectName: "viewMoreBlock"
        visible: listState.viewMoreShown && !listState.placeholderShown
        width: root.width
        height: 120
        y: list.height - height
        Rectangle {
            anchors.fill: parent
            color: "black"
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.1) }
                GradientStop { position: 1; color: "black" }
            }
        }
        FocusScope {
            id: viewMore
            objectName: "viewMoreButton"
            anchors.centerIn: parent
            width: viewMoreRow.implicitWidth + 36
            height: 40
            activeFocusOnTab: true
            Rectangle {
                anchors.fill: parent
                radius: 30
                color: viewMoreMouse.containsMouse || viewMore.activeFocus ? "#FF3A3A3A" : "#FF262626"
                border.width: 0.8
                border.color: Theme.grey
            }
            Row {
                id: viewMoreRow
                anchors.centerIn: parent
                spacing: 8
                MyText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "view_more"
                    multilanguage: true
                    fontsize: 14
                    maxline: 1
                }
                MyImage {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 15
                    height: 15
                    name: "ic_down.png"
                    color: "white"
                    fit: "contain"
                }
            }
            MouseArea {
                id: viewMoreMouse
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: listState.viewMore()
            }
            Keys.onReturnPressed: listState.viewMore()
            Keys.onSpacePressed: listState.viewMore()
        }
    }

    Component.onCompleted: FirstFrame.after(root, () => listState.start())
}
