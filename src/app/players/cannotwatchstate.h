#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqml.h>

// The device-limit page: the account's watching devices and a retry that asks for the slot
// again. It closes with true once the slot is granted and with false when the viewer backs out.
class CannotWatchState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // device_name of each device of the last slot reply but this one, in the reply's order.
    Q_PROPERTY(QStringList devices READ devices NOTIFY changed)
public:
    explicit CannotWatchState(QObject *parent = nullptr);

    // The content column's width for a window `screenWidth` wide.
    Q_INVOKABLE static double columnWidth(double screenWidth);

    QStringList devices() const;

    Q_INVOKABLE void retry();
    Q_INVOKABLE void leave();
    QCoro::Task<> retryTask();

signals:
    void changed();
    void closed(const QVariant &result);

private:
    void close(bool result);
};

// The dialog host: the body for a kind word.
class WebDialogsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    using QObject::QObject;
    // The page name of the body of `dialogType` (compared exactly).
    Q_INVOKABLE static QString bodyFor(const QString &dialogType);
};
