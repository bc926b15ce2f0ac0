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

    readonly property real boxWidth: Math.max(0, Responsive.windowWidth - 24)

    implicitWidth: boxWidth
    implicitHeight: Dimens.responsiveHeight(Responsive.windowWidth, 24)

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

        VideoOutput {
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
