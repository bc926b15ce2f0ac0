#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QtQml/qqml.h>
#include <chrono>

// The page a hosted checkout returns to after a cancellation, in the browser layout: it forgets
// the saved checkout and leads back to the plans.
class CancelPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    static constexpr std::chrono::milliseconds kRedirectDelay{500};

    explicit CancelPageState(QObject *parent = nullptr) : QObject(parent) {}

    // After the first frame.
    Q_INVOKABLE void start();
    QCoro::Task<> run();
};
