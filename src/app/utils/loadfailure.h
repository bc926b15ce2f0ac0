#pragma once
#include <QCoro/QCoroTask>
#include <QObject>

// The last load of a screen that got no usable reply: none, its first page (the list asked for
// afresh: the opening, a refresh, a retry) or a further page. The screen keeps what it showed and
// says so with a retry, and the retry asks again for what failed.
class LoadFailure : public QObject {
    Q_OBJECT
public:
    enum class Kind { None, FirstPage, FurtherPage };

    explicit LoadFailure(QObject *parent = nullptr) : QObject(parent) {}

    Kind kind() const { return m_kind; }
    bool failed() const { return m_kind != Kind::None; }

    // Waits for `load`, a load of `kind`. A request that gave nothing usable becomes the failure
    // shown, unless a first page asked for since replaced it, and goes no further. True when the
    // load went through.
    QCoro::Task<bool> watch(QCoro::Task<> load, Kind kind);
    void clear() { set(Kind::None); }

signals:
    void changed();

private:
    void set(Kind kind);

    Kind m_kind = Kind::None;
    quint64 m_run = 0;  // tells the latest first page from those it replaced
};
