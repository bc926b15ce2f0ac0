/*
 * Passes text straight to and from Qt's clipboard, which needs an existing QGuiApplication.
 */
#include "platform/linuxclipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace platform {

void LinuxClipboard::setText(const QString &text) { QGuiApplication::clipboard()->setText(text); }

QString LinuxClipboard::text() { return QGuiApplication::clipboard()->text(); }

}  // namespace platform
