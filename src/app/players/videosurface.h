#pragma once
#include <QPointer>
#include <QQuickItem>
#include <QVideoSink>
#include <QtQml/qqml.h>

// Where a page shows video: a box with a sink of its own, drawn by a video output the window
// keeps for as long as it lives.
//
// A video output that joins a window sets up the media backend's share of the window's
// graphics context: with GStreamer on X11 a context of its own made on another thread while
// this one waits, a tenth of a second on a software renderer, every time a page with video
// opens. The window's outputs therefore never leave it: a shown surface borrows one, and gives
// it back to the window's hidden park as soon as it is hidden (the navigator hides a closing
// route before it takes it out of the window) or destroyed.
class VideoSurface : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // What the player hands its frames to; the same object for the surface's whole life.
    Q_PROPERTY(QVideoSink *videoSink READ videoSink CONSTANT)
    // A VideoOutput.FillMode.
    Q_PROPERTY(int fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged)

public:
    explicit VideoSurface(QQuickItem *parent = nullptr);
    ~VideoSurface() override;

    QVideoSink *videoSink() { return &m_sink; }
    int fillMode() const { return m_fillMode; }
    void setFillMode(int mode);

    // The output drawing the surface now (null while hidden or out of a window).
    QQuickItem *output() const { return m_output; }

signals:
    void fillModeChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void updateOutput();
    QQuickItem *makeOutput(QQuickItem *park);
    void borrow();
    void giveBack();

    QVideoSink m_sink;
    QPointer<QQuickItem> m_output;
    QPointer<QVideoSink> m_shownSink;  // m_output's
    QMetaObject::Connection m_parentShown;
    int m_fillMode = 1;  // PreserveAspectFit
};
