#pragma once
// Where a text element's words are drawn: the box its glyphs cover in the window, and where
// each character of its text falls along its line, laid out as the element lays it out (its
// font, its paragraph direction). For checks of right-to-left layouts.
#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

namespace testsupport {

// The text item of a `MyText` (or the item itself when it is one).
inline QQuickItem *textItemOf(QQuickItem *item) {
    if (!item) return nullptr;
    if (item->objectName() == QLatin1String("myTextLabel")) return item;
    return item->findChild<QQuickItem *>(QStringLiteral("myTextLabel"));
}

// The box the glyphs of a text element cover, in scene coordinates.
inline QRectF glyphBox(QQuickItem *item) {
    QQuickItem *label = textItemOf(item);
    if (!label) return {};
    const qreal drawn = label->property("contentWidth").toReal();
    const int align = label->property("effectiveHorizontalAlignment").toInt();
    qreal left = 0;
    if (align == Qt::AlignRight) left = label->width() - drawn;
    else if (align == Qt::AlignHCenter) left = (label->width() - drawn) / 2;
    return QRectF(label->mapToScene(QPointF(left, 0)), QSizeF(drawn, label->height()));
}

// The left edge of the character at `index` of `text` on one line, drawn in `font` in the
// paragraph direction its text has (its first strong letter outside isolates).
inline qreal drawnX(const QString &text, const QFont &font, int index) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(100000);
    layout.endLayout();
    const QList<QGlyphRun> runs = line.glyphRuns(index, 1);
    return runs.isEmpty() ? -1 : runs.first().boundingRect().left();
}

// The text an element shows and its font.
inline QString shownTextOf(QQuickItem *item) {
    QQuickItem *label = textItemOf(item);
    return label ? label->property("text").toString() : QString();
}
inline QFont fontOf(QQuickItem *item) {
    QQuickItem *label = textItemOf(item);
    return label ? label->property("font").value<QFont>() : QFont();
}

// Whether `first` is drawn to the left of `second` in the element's line (both must occur).
inline bool drawnLeftOf(QQuickItem *item, const QString &first, const QString &second) {
    const QString text = shownTextOf(item);
    const int a = int(text.indexOf(first));
    const int b = int(text.indexOf(second));
    if (a < 0 || b < 0) return false;
    const QFont font = fontOf(item);
    return drawnX(text, font, a) < drawnX(text, font, b);
}

// Where `item` is drawn in the window: for a text element the box its glyphs cover, else its own
// box (scaled and moved as its ancestors are).
inline QRectF drawnBox(QQuickItem *item) {
    const bool text = item->objectName() == QLatin1String("myTextLabel") || item->property("shownText").isValid();
    if (QQuickItem *label = text ? textItemOf(item) : nullptr) {
        const qreal drawn = label->property("contentWidth").toReal();
        const qreal high = label->property("contentHeight").toReal();
        const int align = label->property("effectiveHorizontalAlignment").toInt();
        qreal left = 0;
        if (align == Qt::AlignRight) left = label->width() - drawn;
        else if (align == Qt::AlignHCenter) left = (label->width() - drawn) / 2;
        return label->mapRectToScene(QRectF(left, 0, drawn, high));
    }
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

namespace detail {
struct Drawing {
    QQuickItem *item;
    QRectF box;
};
inline void collectDrawings(QQuickItem *item, const QStringList &pictures, QRectF clip, QList<Drawing> &out) {
    if (!item->isVisible() || item->opacity() <= 0) return;
    const QRectF own = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    if (item->clip()) clip &= own;
    if (item->objectName() == QLatin1String("myTextLabel")) {
        const QRectF box = drawnBox(item) & clip;
        if (!item->property("text").toString().trimmed().isEmpty() && box.width() > 1 && box.height() > 1)
            out.append({item, box});
        return;
    }
    if (pictures.contains(item->objectName())) {
        const QRectF box = own & clip;
        if (box.width() > 1 && box.height() > 1) out.append({item, box});
    }
    for (QQuickItem *child : item->childItems()) collectDrawings(child, pictures, clip, out);
}
inline QString nameOf(QQuickItem *item) {
    if (item->objectName() != QLatin1String("myTextLabel")) return item->objectName();
    QQuickItem *owner = item->parentItem();
    const QString name = owner ? owner->objectName() : QString();
    return (name.isEmpty() ? QString() : name + QLatin1Char(' ')) + QLatin1Char('"') + item->property("text").toString() +
           QLatin1Char('"');
}
}  // namespace detail

// The pairs of texts under `root`, and of a text and a picture named in `pictures`, that are
// drawn over each other inside the window ("a / b" each); a text drawn on its own picture counts
// too, a text inside a picture's item does not.
inline QStringList overlappingDrawings(QQuickItem *root, const QStringList &pictures = {}) {
    QList<detail::Drawing> drawn;
    QQuickItem *top = root;
    while (top->parentItem()) top = top->parentItem();
    detail::collectDrawings(root, pictures, top->mapRectToScene(QRectF(0, 0, top->width(), top->height())), drawn);
    QStringList pairs;
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        for (qsizetype j = i + 1; j < drawn.size(); ++j) {
            const detail::Drawing &a = drawn[i];
            const detail::Drawing &b = drawn[j];
            if (a.item->isAncestorOf(b.item) || b.item->isAncestorOf(a.item)) continue;
            // A view's pooled delegate keeps its place and is culled, not hidden: the same
            // element in the very same box is that copy, not a second drawing.
            if (a.box == b.box && detail::nameOf(a.item) == detail::nameOf(b.item)) continue;
            const QRectF both = a.box & b.box;
            if (both.width() > 1 && both.height() > 1)
                pairs << QStringLiteral("%1 (%2,%3 %4x%5) / %6 (%7,%8 %9x%10)")
                             .arg(detail::nameOf(a.item)).arg(a.box.x()).arg(a.box.y()).arg(a.box.width()).arg(a.box.height())
                             .arg(detail::nameOf(b.item)).arg(b.box.x()).arg(b.box.y()).arg(b.box.width()).arg(b.box.height());
        }
    }
    return pairs;
}

}  // namespace testsupport
