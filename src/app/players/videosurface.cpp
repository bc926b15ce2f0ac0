#include "players/videosurface.h"

#include <QHash>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QVideoFrame>

namespace {

// The hidden item of a window that holds its outputs while no surface shows them.
QQuickItem *parkOf(QQuickWindow *window, bool make = true) {
    static QHash<QQuickWindow *, QPointer<QQuickItem>> parks;
    QPointer<QQuickItem> &park = parks[window];
    if (!park && make) {
        park = new QQuickItem(window->contentItem());
        park->setObjectName(QStringLiteral("videoSurfacePark"));
        park->setVisible(false);
    }
    return park;
}

QQmlComponent *outputComponent(QQmlEngine *engine) {
    static QHash<QQmlEngine *, QPointer<QQmlComponent>> components;
    QPointer<QQmlComponent> &component = components[engine];
    if (!component) {
        component = new QQmlComponent(engine, engine);
        component->setData("import QtMultimedia\nVideoOutput {}\n", QUrl(QStringLiteral("qrc:/qt/qml/Velmora/VideoSurfaceOutput.qml")));
    }
    return component;
}

QVideoSink *sinkOf(QQuickItem *output) { return output ? output->property("videoSink").value<QVideoSink *>() : nullptr; }

}  // namespace

VideoSurface::VideoSurface(QQuickItem *parent) : QQuickItem(parent) {
    connect(&m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
        if (m_output && m_shownSink) m_shownSink->setVideoFrame(frame);
    });
}

VideoSurface::~VideoSurface() {
    if (!m_output) return;
    // Still in the window (a loader or a parent deleting the surface in place): back to the park,
    // which keeps it ready. Out of it, it has let go of the window already and goes.
    if (m_output->window() && parkOf(m_output->window(), false)) {
        giveBack();
    } else {
        delete m_output;
    }
}

void VideoSurface::setFillMode(int mode) {
    if (mode == m_fillMode) return;
    m_fillMode = mode;
    if (m_output) m_output->setProperty("fillMode", m_fillMode);
    emit fillModeChanged();
}

void VideoSurface::itemChange(ItemChange change, const ItemChangeData &value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemParentHasChanged) {
        disconnect(m_parentShown);
        if (value.item) m_parentShown = connect(value.item, &QQuickItem::visibleChanged, this, &VideoSurface::updateOutput);
    }
    if (change == ItemSceneChange || change == ItemVisibleHasChanged || change == ItemParentHasChanged) updateOutput();
}

void VideoSurface::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (m_output) m_output->setSize(newGeometry.size());
}

void VideoSurface::updateOutput() {
    if (!window()) return;
    if (isVisible() && !m_output) {
        borrow();
    } else if (!isVisible() && m_output && m_output->window()) {
        giveBack();
    }
    // A surface that waits for its first frame hidden has its output made now, while its page
    // opens: made once a pipeline plays, it can stall that pipeline.
    if (!m_output && parentItem() && parentItem()->isVisible()) {
        QQuickItem *park = parkOf(window());
        if (park->childItems().isEmpty()) makeOutput(park);
    }
}

QQuickItem *VideoSurface::makeOutput(QQuickItem *park) {
    QQmlEngine *engine = qmlEngine(this);
    if (!engine) return nullptr;
    QQmlComponent *component = outputComponent(engine);
    QObject *created = component->create();
    auto *output = qobject_cast<QQuickItem *>(created);
    if (!output) {
        for (const auto &error : component->errors()) qWarning().noquote() << error.toString();
        delete created;
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(output, QQmlEngine::CppOwnership);
    output->setParent(park);
    output->setParentItem(park);
    return output;
}

void VideoSurface::borrow() {
    QQuickItem *park = parkOf(window());
    QQuickItem *output = park->childItems().isEmpty() ? makeOutput(park) : park->childItems().constFirst();
    if (!output) return;
    m_output = output;
    m_shownSink = sinkOf(output);
    output->setParentItem(this);
    output->setPosition({0, 0});
    output->setSize(size());
    output->setProperty("fillMode", m_fillMode);
    if (m_shownSink) m_shownSink->setVideoFrame(m_sink.videoFrame());
}

void VideoSurface::giveBack() {
    QQuickItem *output = m_output;
    m_output = nullptr;
    m_shownSink = nullptr;
    // The next surface starts from an empty picture, not from this one's last frame.
    if (QVideoSink *shown = sinkOf(output)) shown->setVideoFrame(QVideoFrame());
    output->setParentItem(parkOf(output->window()));
}
