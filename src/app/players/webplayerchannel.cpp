#include "players/webplayerchannel.h"

#include <QCoro/QCoroSignal>
#include <QJSValue>

#include "core/clock.h"

// One script on its way: finished once, by the answer or by the time limit.
class PendingScript : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void finish(const QVariant &answer) {
        if (done) return;
        done = true;
        value = answer;
        emit finished();
    }
    bool done = false;
    QVariant value;
signals:
    void finished();
};

WebPlayerChannel::WebPlayerChannel(QObject *parent) : QObject(parent) {}

WebPlayerChannel::~WebPlayerChannel() {
    // Whoever still waits hears "no answer"; the waits own their Pending, not the channel.
    const auto pending = m_pending;
    m_pending.clear();
    for (const QPointer<PendingScript> &p : pending)
        if (p) p->finish(QVariant());
}

QCoro::Task<QVariant> WebPlayerChannel::evaluate(QString source, std::chrono::milliseconds within) {
    QPointer<WebPlayerChannel> self(this);
    auto pending = std::make_unique<PendingScript>();
    PendingScript *raw = pending.get();
    const int id = ++m_nextId;
    m_pending.insert(id, raw);
    core::ClockTimer limit;
    limit.setSingleShot(true);
    limit.setInterval(within);
    QObject::connect(&limit, &core::ClockTimer::timeout, raw, [raw] { raw->finish(QVariant()); });
    limit.start();
    emit scriptRequested(id, source);
    if (!raw->done) co_await qCoro(raw, &PendingScript::finished);
    limit.stop();
    if (self) self->m_pending.remove(id);
    co_return raw->value;
}

void WebPlayerChannel::answer(int id, const QVariant &value) {
    // The view's engine hands script values over as JS values.
    finish(id, value.canConvert<QJSValue>() && value.userType() == qMetaTypeId<QJSValue>()
                   ? value.value<QJSValue>().toVariant()
                   : value);
}

void WebPlayerChannel::finish(int id, const QVariant &value) {
    const QPointer<PendingScript> pending = m_pending.take(id);
    if (pending) pending->finish(value);
}

#include "webplayerchannel.moc"
