#pragma once
// A window for tests of the application's QML: the library's module on the import path, the
// packaged data of the build, and the interface texts loaded.
#include "common/testsupport.h"
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest/QTest>
#include <functional>
#include <memory>

#include "utils/assets.h"
#include "utils/translations.h"

namespace testsupport {

inline void useBuildData() {
    Assets::setDataFolder(QStringLiteral(VELMORA_BIN_DIR "/data"));
    if (!Translations::instance().isLoaded()) Translations::instance().load(Assets::localesFolder());
    Translations::instance().setLanguage(QStringLiteral("en"));
}

class QuickWindow {
public:
    QuickWindow() {
        useBuildData();
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1280, 720);
    }

    // Shows `qml` (a document that may use the application's types) as the window's root.
    QQuickItem *show(const QByteArray &qml) {
        const QString path = m_dir.filePath(QStringLiteral("Root%1.qml").arg(++m_count));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return nullptr;
        file.write("import QtQuick\nimport Velmora\n" + qml);
        file.close();
        return showUrl(QUrl::fromLocalFile(path));
    }

    QQuickItem *showUrl(const QUrl &url) {
        view.setSource(url);
        for (const auto &e : view.errors()) qWarning().noquote() << e.toString();
        view.show();
        return view.rootObject();
    }

    template <class T = QQuickItem>
    T *find(const QString &objectName) const {
        QQuickItem *root = view.rootObject();
        if (!root) return nullptr;
        if (root->objectName() == objectName) return qobject_cast<T *>(root);
        return root->findChild<T *>(objectName);
    }

    QQuickView view;

private:
    QTemporaryDir m_dir;
    int m_count = 0;
};

}  // namespace testsupport
