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

}  // namespace testsupport
