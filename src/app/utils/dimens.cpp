#include "utils/dimens.h"

#include "utils/responsive.h"

qreal Dimens::noDataWidth(qreal windowWidth) {
    if (windowWidth > 1080) return windowWidth * 0.35;
    if (windowWidth > 720) return windowWidth * 0.5;
    return windowWidth;
}

qreal Dimens::getResponsiveHeight(qreal x) {
    return responsiveHeight(Responsive::instance().windowWidth(), x);
}

qreal Dimens::getBannerHeight() { return bannerHeight(Responsive::instance().windowHeight()); }

qreal Dimens::getResponsivePortHeight() {
    return responsivePortHeight(Responsive::instance().windowWidth());
}
