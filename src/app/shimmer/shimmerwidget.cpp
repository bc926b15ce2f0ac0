/*
 * Draws a filled rounded box or circle with a highlight band that travels across it. While the
 * item is visible in a window the ticker calls setSweep(), which schedules a repaint;
 * updatePaintNode() then builds a picture for the software renderer or a triangle mesh for the
 * others. Both take the band's position from Sweep and the colours from shade().
 * followVisibility() keeps the attachment to the ticker in step with what is shown, and the
 * destructor ends it.
 */
#include "shimmer/shimmerwidget.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGImageNode>
#include <QSGRendererInterface>
#include <QSGVertexColorMaterial>
#include <QtMath>
#include <algorithm>
#include <array>
#include <vector>

namespace {

// The highlight: 0xFF454545 at 30 % at the band's peak, fading to nothing over half a band's
// width on either side. The band runs from the box's top-left corner towards the middle of its
// right edge, in units of that distance.
constexpr QRgb kHighlight = 0xFF454545;
constexpr qreal kHighlightOpacity = 0.3;
constexpr qreal kHalfBand = 0.35;

struct Sweep {
    qreal dx = 0, dy = 0;  // the direction, scaled so that t = p·d runs 0 → 1 along it
    qreal centre = 0;
    bool on = false;

    Sweep(QSizeF size, qreal progress) {
        // Half the height, because the direction ends at the middle of the right edge. A 200 by
        // 100 box gives len2 = 40000 + 2500 = 42500, so the point (200, 50) has t = 1 and the far
        // corner (200, 100) has 45000 / 42500, about 1.06.
        const qreal w = size.width(), h = size.height() / 2;
        const qreal len2 = w * w + h * h;
        if (len2 <= 0) return;
        dx = w / len2;
        dy = h / len2;
        // The far corner lies beyond t = 1; the band enters before t = 0 and leaves after it.
        const qreal end = size.width() * dx + size.height() * dy;
        on = progress >= 0;
        // In that box the centre runs from -0.35 to about 1.41, so at progress 0 and 1 the band
        // only touches a corner, with strength 0.
        centre = -kHalfBand + progress * (end + 2 * kHalfBand);
    }
    qreal t(QPointF p) const { return p.x() * dx + p.y() * dy; }
    qreal strength(qreal t) const {
        if (!on) return 0;
        return kHighlightOpacity * std::max<qreal>(0, 1 - std::abs(t - centre) / kHalfBand);
    }
};

struct Rgba {
    float r, g, b, a;
};

// Mixes towards the highlight but keeps the fill's own alpha, so a translucent box stays
// translucent under the band. The result is not premultiplied; put() does that.
Rgba shade(const QColor &fill, qreal strength) {
    const QColor hl = QColor::fromRgba(kHighlight);
    const auto mix = [strength](qreal base, qreal top) { return float(base * (1 - strength) + top * strength); };
    return {mix(fill.redF(), hl.redF()), mix(fill.greenF(), hl.greenF()), mix(fill.blueF(), hl.blueF()),
            float(fill.alphaF())};
}

using Polygon = std::vector<QPointF>;

// The outline of the shape, pushed out by `d` (negative: pulled in), clockwise on screen.
Polygon outline(QSizeF size, const std::array<qreal, 4> &radii, bool circle, qreal d) {
    Polygon out;
    const qreal w = size.width(), h = size.height();
    if (circle) {
        const qreal r = std::min(w, h) / 2;
        const qreal rr = std::max<qreal>(0, r + d);
        // The count comes from r and not rr, so outlines of one shape with different `d` pair up
        // index by index, which the edge ring relies on. A radius of 40 gives 32 points.
        const int n = std::clamp(int(std::ceil(r * 0.8)), 16, 128);
        out.reserve(n);
        for (int i = 0; i < n; ++i) {
            const qreal a = 2 * M_PI * i / n;
            out.emplace_back(w / 2 + rr * std::cos(a), h / 2 + rr * std::sin(a));
        }
        return out;
    }
    const std::array<QPointF, 4> signs{QPointF(-1, -1), QPointF(1, -1), QPointF(1, 1), QPointF(-1, 1)};
    for (int c = 0; c < 4; ++c) {
        const qreal r = std::clamp<qreal>(radii[size_t(c)], 0, std::min(w, h) / 2);
        const int k = r > 0 ? std::clamp(int(std::ceil(r * 0.6)), 2, 16) : 0;
        // The corner's centre: r in from both edges that meet there.
        const QPointF centre(signs[c].x() < 0 ? r : w - r, signs[c].y() < 0 ? r : h - r);
        if (k == 0) {
            out.push_back(centre + signs[c] * d);
            continue;
        }
        const qreal rr = std::max<qreal>(0, r + d);
        // With y pointing down, angle pi is the left side: corner 0 (top left) turns from left to
        // top, and each next corner starts a quarter turn later.
        const qreal start = M_PI + c * M_PI / 2;
        for (int i = 0; i <= k; ++i) {
            const qreal a = start + (M_PI / 2) * i / k;
            out.push_back(centre + QPointF(std::cos(a), std::sin(a)) * rr);
        }
    }
    return out;
}

// The part of a convex polygon where keep(t) holds, t being linear along the sweep.
Polygon cutPolygon(const Polygon &in, const Sweep &s, qreal bound, bool above) {
    Polygon out;
    // A point on the bound is inside for both directions, so the two halves of a cut share their
    // border without a gap.
    const auto inside = [&](const QPointF &p) { return above ? s.t(p) >= bound : s.t(p) <= bound; };
    for (size_t i = 0; i < in.size(); ++i) {
        const QPointF &a = in[i];
        const QPointF &b = in[(i + 1) % in.size()];
        const bool ia = inside(a), ib = inside(b);
        if (ia) out.push_back(a);
        if (ia != ib) {
            const qreal ta = s.t(a), tb = s.t(b);
            // ia and ib differ only when ta and tb do, so the divisor is not zero. With ta 0.2, tb
            // 0.6 and bound 0.3 the new point lies a quarter of the way from a to b.
            out.push_back(a + (b - a) * ((bound - ta) / (tb - ta)));
        }
    }
    return out;
}

void put(QSGGeometry::ColoredPoint2D &v, QPointF p, Rgba c, float alpha) {
    // The vertex colour material expects premultiplied colours, so each channel is scaled by the
    // final alpha.
    const float a = c.a * alpha;
    v.set(float(p.x()), float(p.y()), uchar(qRound(c.r * a * 255)), uchar(qRound(c.g * a * 255)),
          uchar(qRound(c.b * a * 255)), uchar(qRound(a * 255)));
}

}  // namespace

ShimmerWidget::ShimmerWidget(QQuickItem *parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, true);
}

ShimmerWidget::~ShimmerWidget() {
    // The ticker holds a plain pointer to this item, which must be gone before the item is.
    if (m_registered) ShimmerTicker::instance().detach(this);
}

void ShimmerWidget::setColor(const QColor &color) {
    if (color == m_color) return;
    m_color = color;
    update();
    emit shapeChanged();
}

void ShimmerWidget::setRadius(qreal radius) {
    if (qFuzzyCompare(radius, m_radius)) return;
    m_radius = radius;
    update();
    emit shapeChanged();
}

// Writes through the reference, so one routine can serve several corners. updatePaintNode()
// replaces a negative corner with m_radius.
void ShimmerWidget::setCorner(qreal &corner, qreal r) {
    if (qFuzzyCompare(corner, r)) return;
    corner = r;
    update();
    emit shapeChanged();
}

void ShimmerWidget::setCircle(bool circle) {
    if (circle == m_circle) return;
    m_circle = circle;
    update();
    emit shapeChanged();
}

void ShimmerWidget::setSweep(qreal sweep) {
    // Negative values all draw the plain fill, so only the first one of a pause repaints, to clear
    // what is left of the band.
    if (sweep == m_sweep || (sweep < 0 && m_sweep < 0)) return;
    m_sweep = sweep;
    update();
}

// Gives the colour at `pos` by the same Sweep and shade() as the drawing, without a window or a
// paint.
QColor ShimmerWidget::shadeAt(const QColor &fill, QSizeF size, QPointF pos, qreal sweep) {
    const Sweep s(size, sweep);
    const Rgba c = shade(fill, s.strength(s.t(pos)));
    return QColor::fromRgbF(c.r, c.g, c.b, c.a);
}

void ShimmerWidget::itemChange(ItemChange change, const ItemChangeData &value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange) followVisibility();
}

void ShimmerWidget::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) update();
}

void ShimmerWidget::followVisibility() {
    const bool shown = isVisible() && window();
    // m_registered makes attach and detach alternate, however many visibility or window changes
    // come in.
    if (shown == m_registered) return;
    m_registered = shown;
    if (shown)
        ShimmerTicker::instance().attach(this);
    else
        ShimmerTicker::instance().detach(this);
}

// The software renderer draws no custom geometry: there the box is a picture painted anew for each
// step of the sweep.
QSGNode *ShimmerWidget::paintPicture(QSGNode *old, const std::array<qreal, 4> &radii) {
    const qreal dpr = window()->effectiveDevicePixelRatio();
    const QSizeF size(width(), height());
    // Sized in device pixels to stay sharp on a scaled screen; the 1 by 1 minimum keeps a very
    // thin box from giving a null image.
    QImage image((size * dpr).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);

    QPainterPath shape;
    if (m_circle) {
        const qreal d = std::min(size.width(), size.height());
        shape.addEllipse(QRectF((size.width() - d) / 2, (size.height() - d) / 2, d, d));
    } else {
        const Polygon outlinePoints = outline(size, radii, false, 0);
        shape.moveTo(outlinePoints.front());
        for (const QPointF &p : outlinePoints) shape.lineTo(p);
        shape.closeSubpath();
    }
    // Stretched so that the far corner is the gradient's end and every stop lies within [0, 1].
    const Sweep sweep(size, m_sweep);
    const qreal far = sweep.t(QPointF(size.width(), size.height()));
    QLinearGradient gradient(QPointF(0, 0), QPointF(size.width(), size.height() / 2) * far);
    const auto stop = [&](qreal t) {
        const Rgba c = shade(m_color, sweep.strength(t));
        gradient.setColorAt(std::clamp<qreal>(t / far, 0, 1), QColor::fromRgbF(c.r, c.g, c.b, c.a));
    };
    stop(0);
    // Only stops strictly inside are added, as clamped ones would overwrite the end colours. With
    // the centre at -0.1 the band's edges are -0.45 and 0.25: only 0.25 is set, and stop(0)
    // already carries the band's strength there.
    if (sweep.on)
        for (qreal t : {sweep.centre - kHalfBand, sweep.centre, sweep.centre + kHalfBand})
            if (t > 0 && t < far) stop(t);
    stop(far);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, gradient);
    painter.end();

    auto *node = static_cast<QSGImageNode *>(old);
    if (!node) node = window()->createImageNode();
    node->setTexture(window()->createTextureFromImage(image));
    // Each repaint makes a new texture, so the node has to own it or the pictures would pile up.
    node->setOwnsTexture(true);
    node->setRect(QRectF(QPointF(0, 0), size));
    return node;
}

QSGNode *ShimmerWidget::updatePaintNode(QSGNode *old, UpdatePaintNodeData *) {
    const QSizeF size(width(), height());
    // With nothing to draw the old node is deleted here, and null tells the scene graph that there
    // is none. Past this point both sides are positive, which the division by `far` in
    // paintPicture() needs.
    if (size.width() <= 0 || size.height() <= 0 || m_color.alpha() == 0) {
        delete old;
        return nullptr;
    }
    const auto corner = [this](qreal r) { return r < 0 ? m_radius : r; };
    const std::array<qreal, 4> radii{corner(m_topLeft), corner(m_topRight), corner(m_bottomRight),
                                     corner(m_bottomLeft)};
    if (window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software)
        return paintPicture(old, radii);

    auto *node = static_cast<QSGGeometryNode *>(old);
    if (!node) {
        node = new QSGGeometryNode;
        auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        node->setMaterial(new QSGVertexColorMaterial);
        node->setFlags(QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
    }

    const Sweep sweep(size, m_sweep);
    // The two outlines lie half a pixel on either side of the true edge, so the fading ring is
    // centred on it.
    const Polygon inner = outline(size, radii, m_circle, -0.5);
    const Polygon outer = outline(size, radii, m_circle, 0.5);
    const auto colourAt = [&](QPointF p) { return shade(m_color, sweep.strength(sweep.t(p))); };

    // The inside, cut along the band's edges and peak so the vertex colours follow it exactly.
    std::vector<Polygon> pieces;
    if (sweep.on) {
        // In rising order, so that each cut takes the next slice off what is left: before the
        // band, its rising half, its falling half, then the rest. Slices that miss the shape have
        // too few points and are skipped below.
        const std::array<qreal, 3> cuts{sweep.centre - kHalfBand, sweep.centre, sweep.centre + kHalfBand};
        Polygon rest = inner;
        for (qreal cut : cuts) {
            pieces.push_back(cutPolygon(rest, sweep, cut, false));
            rest = cutPolygon(rest, sweep, cut, true);
        }
        pieces.push_back(std::move(rest));
    } else {
        pieces.push_back(inner);
    }

    // Must match the writes below exactly: six vertices for each ring edge and a fan of p.size() -
    // 2 triangles for each piece. A box with four square corners takes 24 + 6 = 30 between sweeps.
    int count = int(inner.size()) * 6;
    for (const Polygon &p : pieces)
        if (p.size() >= 3) count += int(p.size() - 2) * 3;

    QSGGeometry *geometry = node->geometry();
    geometry->allocate(count);
    auto *v = geometry->vertexDataAsColoredPoint2D();
    for (const Polygon &p : pieces) {
        if (p.size() < 3) continue;
        // A fan from p[0] covers the piece because cutting a convex outline leaves convex parts.
        for (size_t i = 1; i + 1 < p.size(); ++i) {
            put(*v++, p[0], colourAt(p[0]), 1);
            put(*v++, p[i], colourAt(p[i]), 1);
            put(*v++, p[i + 1], colourAt(p[i + 1]), 1);
        }
    }
    // A one-pixel ring fading to transparent smooths the edge.
    for (size_t i = 0; i < inner.size(); ++i) {
        const size_t j = (i + 1) % inner.size();
        const Rgba ci = colourAt(inner[i]), cj = colourAt(inner[j]);
        put(*v++, inner[i], ci, 1);
        // The outer points keep the inner colour at alpha 0, so the ring fades without a change of
        // hue.
        put(*v++, outer[i], ci, 0);
        put(*v++, inner[j], cj, 1);
        put(*v++, inner[j], cj, 1);
        put(*v++, outer[i], ci, 0);
        put(*v++, outer[j], cj, 0);
    }
    // Tells the renderer that the vertices changed; without it the previous ones could stay on
    // screen.
    node->markDirty(QSGNode::DirtyGeometry);
    return node;
}
