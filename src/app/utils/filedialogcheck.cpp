/*
 * Tests whether the QML module behind the file dialog can be imported, and remembers the answer
 * for that module name. canOpen() is to be called before a dialog is opened, and its result
 * decides whether to go on.
 */
#include "utils/filedialogcheck.h"

#include <QQmlComponent>
#include <QDir>
#include <QQmlEngine>
#include <QStandardPaths>

#include "core/trace.h"
#include "utils/messenger.h"

namespace {
QString &moduleName() {
    static QString uri = QStringLiteral("Qt.labs.folderlistmodel");
    return uri;
}
}  // namespace

// The engine is also the parent, so this object is deleted with it and m_engine stays valid until
// then.
FileDialogCheck::FileDialogCheck(QQmlEngine *engine) : QObject(engine), m_engine(engine) {}

FileDialogCheck *FileDialogCheck::create(QQmlEngine *engine, QJSEngine *) { return new FileDialogCheck(engine); }

QString FileDialogCheck::requiredModule() { return moduleName(); }

void FileDialogCheck::setRequiredModule(const QString &uri) { moduleName() = uri; }

bool FileDialogCheck::canOpen() {
    // m_checked starts empty, so the first call probes. Later calls reuse the answer until
    // setRequiredModule names another module.
    if (m_checked != moduleName()) {
        m_checked = moduleName();
        // Compiling an import alone loads the module without making anything of it.
        QQmlComponent probe(m_engine);
        // QtQml supplies QtObject, the root object that the probe needs to compile.
        probe.setData("import " + m_checked.toUtf8() + "\nimport QtQml\nQtObject {}\n", QUrl());
        m_available = probe.isReady();
        if (!m_available) TRACE("FileDialogCheck", probe.errorString());
    }
    // This stands outside the probe, so the toast appears on each refused call and not just the
    // first.
    if (!m_available)
        Messenger::instance().showToast(
            QStringLiteral("Files cannot be chosen: the Qt module %1 is not installed "
                           "(Debian package qml6-module-qt-labs-folderlistmodel).")
                .arg(m_checked));
    return m_available;
}

QUrl FileDialogCheck::picturesFolder() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The system may name a pictures folder that was never created, hence the check for existence.
    return QUrl::fromLocalFile(!pictures.isEmpty() && QDir(pictures).exists() ? pictures : QDir::homePath());
}
