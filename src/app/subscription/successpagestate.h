#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QtQml/qqml.h>
#include <chrono>

// The page a hosted checkout returns to after a payment, in the browser layout: it takes over the
// checkout whose parameters were saved when it started, removes them, and opens the checkout
// page to record that payment under its saved order id, provided the payment was seen paid and
// still waits to be recorded. Otherwise there is nothing to record, and the main frame opens.
class SuccessPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    static constexpr std::chrono::milliseconds kRedirectDelay{500};

    explicit SuccessPageState(QObject *parent = nullptr) : QObject(parent) {}

    // After the first frame.
    Q_INVOKABLE void start();
    QCoro::Task<> run();
};
