#pragma once
#include <QColor>
#include <QQuickItem>
#include <array>
#include <QtQml/qqml.h>

#include "shimmer/shimmerticker.h"

class QSGGeometry;

// One flat loading shape (a rounded box or a circle) swept by the shared shimmer highlight.
// The highlight is baked into the shape's vertex colours, so every box on screen is drawn in the
// same batch as plain rectangles: no effect item, no texture, no per-box animation.
class ShimmerWidget : public QQuickItem, public ShimmerTicker::Box {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shapeChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY shapeChanged)
    // Corners that differ from `radius`; a negative value takes `radius`.
    Q_PROPERTY(qreal topLeftRadius READ topLeftRadius WRITE setTopLeftRadius NOTIFY shapeChanged)
    Q_PROPERTY(qreal topRightRadius READ topRightRadius WRITE setTopRightRadius NOTIFY shapeChanged)
    Q_PROPERTY(qreal bottomRightRadius READ bottomRightRadius WRITE setBottomRightRadius NOTIFY shapeChanged)
    Q_PROPERTY(qreal bottomLeftRadius READ bottomLeftRadius WRITE setBottomLeftRadius NOTIFY shapeChanged)
    // A circle whose diameter is the box's shorter side, centred in the box.
    Q_PROPERTY(bool circle READ circle WRITE setCircle NOTIFY shapeChanged)

public:
    explicit ShimmerWidget(QQuickItem *parent = nullptr);
    ~ShimmerWidget() override;

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    qreal topLeftRadius() const { return m_topLeft; }
    void setTopLeftRadius(qreal r) { setCorner(m_topLeft, r); }
    qreal topRightRadius() const { return m_topRight; }
    void setTopRightRadius(qreal r) { setCorner(m_topRight, r); }
    qreal bottomRightRadius() const { return m_bottomRight; }
    void setBottomRightRadius(qreal r) { setCorner(m_bottomRight, r); }
    qreal bottomLeftRadius() const { return m_bottomLeft; }
    void setBottomLeftRadius(qreal r) { setCorner(m_bottomLeft, r); }
    bool circle() const { return m_circle; }
    void setCircle(bool circle);

    // Progress of the sweep in [0, 1], or a negative value between sweeps.
    void setSweep(qreal sweep) override;

    // The colour the box shows at `pos` (item coordinates, inside the shape) for a given sweep.
    static QColor shadeAt(const QColor &fill, QSizeF size, QPointF pos, qreal sweep);

signals:
    void shapeChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void followVisibility();
    void setCorner(qreal &corner, qreal r);
    QSGNode *paintPicture(QSGNode *old, const std::array<qreal, 4> &radii);

    QColor m_color{0xFF171A1B};
    qreal m_radius = 0;
    qreal m_topLeft = -1;
    qreal m_topRight = -1;
    qreal m_bottomRight = -1;
    qreal m_bottomLeft = -1;
    bool m_circle = false;
    qreal m_sweep = -1;
    bool m_registered = false;
};
