#include "widget/cachedimage.h"

#include <QImageReader>
#include <QPointer>

#include "core/task.h"
#include "widget/networkimagecache.h"

void CachedImage::setUrl(const QString &url) {
    if (url == m_url && m_status != Null) return;
    m_url = url;
    const int generation = ++m_generation;
    emit urlChanged();
    if (url.isEmpty()) {
        setState(Error, {});
        return;
    }
    const QString cached = NetworkImageCache::instance().cachedFile(QUrl(url));
    if (!cached.isEmpty()) {
        setState(Ready, QUrl::fromLocalFile(cached));
        return;
    }
    setState(Loading, {});
    core::spawn(load(QPointer<CachedImage>(this), url, generation), "CachedImage::load");
}

QCoro::Task<> CachedImage::load(QPointer<CachedImage> self, QString url, int generation) {
    QString file;
    try {
        file = co_await NetworkImageCache::instance().fetch(QUrl(url));
    } catch (const std::exception &e) {
        qInfo().noquote() << "picture not shown:" << e.what();
    }
    // The element may be gone, or may show another address by now.
    if (!self || self->m_generation != generation) co_return;
    if (file.isEmpty()) self->setState(Error, {});
    else self->setState(Ready, QUrl::fromLocalFile(file));
}

void CachedImage::setState(Status status, const QUrl &source) {
    if (status == m_status && source == m_source) return;
    // A picture on its way keeps the last size: a decode size bound to it must not change while
    // the old picture is still the source, or that one is decoded once more for nothing.
    if (status == Ready) {
        const QSize natural = QImageReader(source.toLocalFile()).size();  // reads the header only
        if (natural != m_naturalSize) {
            // From one ready picture to another of a different size, the old one goes first.
            if (!m_source.isEmpty()) {
                m_source = QUrl();
                emit stateChanged();
            }
            m_naturalSize = natural;
            emit naturalSizeChanged();
        }
    }
    m_status = status;
    m_source = source;
    emit stateChanged();
}
