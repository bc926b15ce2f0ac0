import QtQuick
import QtMultimedia
import Velmora

// The header box of a detail page: the trailer while it plays, the poster otherwise, and the
// close button. The viewer cannot control the trailer here.
Item {
    id: root

    required property DetailPageState pageState
    // The show page keeps the trailer's proportions and crops it; the video page stretches it.
    property bool cropTrailer: false

    // The box keeps the picture's proportions across the window, but never takes more than
    // 45 % of the window's height: the title, the watch button and the actions below it must
    // show in the first screen of a wide window too.
    readonly property real fullWidth: Math.max(0, Responsive.windowWidth - 24)
    readonly property real maxHeight: Responsive.windowHeight > 0 ? Responsive.windowHeight * 0.45 : Infinity
    readonly property real boxHeight: Math.min(Dimens.responsiveHeight(Responsive.windowWidth, 24), maxHeight)
    readonly property real boxWidth: Math.min(fullWidth, boxHeight * 1.91)

    implicitWidth: boxWidth
    implicitHeight: boxHeight

    DetailRoundedClip {
        anchors.fill: parent
        radius: 10

        MyNetworkImage {
            objectName: "detailPoster"
            anchors.fill: parent
            url: root.pageState.posterUrl
            fit: "fill"
            visible: !root.pageState.trailerShown
        }

        VideoSurface {
            id: video
            objectName: "detailTrailerView"
            anchors.fill: parent
            fillMode: root.cropTrailer ? VideoOutput.PreserveAspectCrop : VideoOutput.Stretch
            visible: root.pageState.trailerShown
        }

        // Taps, wheels and hovers over the trailer reach nothing.
        MouseArea {
            anchors.fill: parent
            enabled: root.pageState.trailerShown
            acceptedButtons: Qt.LeftButton | Qt.RightButton | Qt.MiddleButton
        }
    }

    CloseBtn {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 8
        anchors.rightMargin: 8
    }

    Component.onCompleted: root.pageState.videoSink = video.videoSink
}
