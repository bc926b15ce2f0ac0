#pragma once
#include <QObject>

// Base of every app-wide state holder. A holder keeps what the screens show, and tells its
// observers through the one `changed` signal, emitted synchronously by notifyListeners(), so an
// observer sees each intermediate state (pagination stored, load-more lowered, load ended) in turn.
// QML reads a holder's fields through properties that all notify with `changed`.
class Holder : public QObject {
    Q_OBJECT
public:
    explicit Holder(QObject *parent = nullptr);

    void notifyListeners();

signals:
    void changed();
    // The holder's lists were replaced without notifying its observers (clearProvider): only its
    // list models follow, so a closed screen's rows are not handed to the next screen's view,
    // which would build their tiles and fetch their pictures only to drop them at its first load.
    void listsReplaced();
};
