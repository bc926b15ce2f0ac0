#pragma once
#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqml.h>
#include <chrono>

class PendingScript;

// Runs small scripts in the page of a player's web view and hands back their answers: how a
// page starts the embedded player and reads its position. The view (QML) runs what
// scriptRequested asks for and answers through answer(); a script nobody answers in time gives
// a null answer, so a page without a working view never hangs its caller.
class WebPlayerChannel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player pages")
public:
    static constexpr std::chrono::milliseconds kAnswerWithin{3000};

    explicit WebPlayerChannel(QObject *parent = nullptr);
    ~WebPlayerChannel() override;

    // The script's value (a number, text, boolean, list or map), or null.
    QCoro::Task<QVariant> evaluate(QString source, std::chrono::milliseconds within = kAnswerWithin);

    // ---- the view's side ---------------------------------------------------------------------
    Q_INVOKABLE void answer(int id, const QVariant &value);

signals:
    void scriptRequested(int id, const QString &source);

private:
    void finish(int id, const QVariant &value);

    QHash<int, QPointer<PendingScript>> m_pending;
    int m_nextId = 0;
};
