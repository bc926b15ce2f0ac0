import QtQuick
import Velmora

// The home page while its content types load: the banner placeholder and ten section
// placeholders in a page that scrolls vertically and bounces at its ends.
Flickable {
    id: root

    width: Responsive.windowWidth
    contentWidth: width
    contentHeight: column.height
    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.DragAndOvershootBounds

    Column {
        id: column
        width: root.width
        ShimmerBannerMobile {}
        SectionShimmer {}
    }
}
