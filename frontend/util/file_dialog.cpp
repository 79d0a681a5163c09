// The dialog never changes the current directory (Qt's dialogs do not), so the flag "do not change
// the current directory" holds by construction; "hide read-only" has no counterpart.
#include "util/file_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace ruvo::frontend {

QStringList QtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts.at(i + 1);
        pattern.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        filters << parts.at(i) + QStringLiteral(" (") + pattern + u')';
    }
    return filters;
}

bool clsFileDialog::ShowOpen(QWidget* owner) { return Show(owner, false); }
bool clsFileDialog::ShowSave(QWidget* owner) { return Show(owner, true); }

bool clsFileDialog::Show(QWidget* owner, bool save) {
    QFileDialog dialog(owner, DialogTitle, InitDir);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode((Flags & kOfnFileMustExist) ? QFileDialog::ExistingFile
                                                   : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(Flags & kOfnOverwritePrompt));
    dialog.setNameFilters(QtNameFilters(Filter));
    if (!DefaultExt.isEmpty())
        dialog.setDefaultSuffix(DefaultExt.startsWith(u'.') ? DefaultExt.mid(1) : DefaultExt);
    if (!FileName.isEmpty()) dialog.selectFile(FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    FileName = dialog.selectedFiles().constFirst();
    FileTitle = QFileInfo(FileName).fileName();
    return true;
}

}  // namespace ruvo::frontend
