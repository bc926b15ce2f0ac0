#pragma once
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqml.h>

// Asked before a file dialog opens. Qt's own (non-native) file dialog is built on a QML module
// that is packaged apart from the dialogs; without it, opening the dialog brings the whole
// program down. When that module cannot be imported, the viewer is told so in a toast and the
// dialog stays shut.
class FileDialogCheck : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static FileDialogCheck *create(QQmlEngine *engine, QJSEngine *);

    // True when a file dialog can open in this engine; otherwise shows why it cannot.
    Q_INVOKABLE bool canOpen();
    // Where a picture is looked for first: the viewer's pictures folder, or their home.
    Q_INVOKABLE static QUrl picturesFolder();

    // The module the dialog needs. Tests name one that does not exist.
    static QString requiredModule();
    static void setRequiredModule(const QString &uri);

private:
    explicit FileDialogCheck(QQmlEngine *engine);

    QQmlEngine *m_engine;
    QString m_checked;  // the module last looked for
    bool m_available = false;
};
