// ShellOpen: hands a document to the desktop's opener. Inside a GUI application the request goes
// through Qt's desktop services (which know about portals and the running desktop); a program
// without one starts xdg-open detached. Neither shows a dialog of its own, and a missing file is
// refused before the desktop is asked, since xdg-open would otherwise report it in a window.
#include "process.h"

#include <QDir>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QUrl>

namespace ruvo {

bool ShellOpen(const QString& folder, const QString& file, const QString& /*parameters*/,
               qint32 /*showCommand*/) {
    const QFileInfo document(folder.isEmpty() ? file : QDir(folder).filePath(file));
    if (file.isEmpty() || !document.exists()) return false;
    const QString path = document.absoluteFilePath();
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    return QProcess::startDetached(QStringLiteral("xdg-open"), {path});
}

}  // namespace ruvo
