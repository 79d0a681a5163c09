// clsFileDialog: the open and save dialogs of the file menu, over QFileDialog. It keeps the
// platform dialog's request shape (a "|"-separated filter of description and pattern pairs, the
// flag bits, a default extension) so the menu handlers state their settings as numbers and texts.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace ruvo::frontend {

inline constexpr qint32 kOfnOverwritePrompt = 0x2;
inline constexpr qint32 kOfnHideReadOnly = 0x4;
inline constexpr qint32 kOfnNoChangeDir = 0x8;
inline constexpr qint32 kOfnPathMustExist = 0x800;
inline constexpr qint32 kOfnFileMustExist = 0x1000;

class clsFileDialog {
public:
    bool ShowOpen(QWidget* owner);
    bool ShowSave(QWidget* owner);

    QString Filter;
    QString InitDir;
    QString FileName;
    QString FileTitle;
    qint32 Flags = 0;
    QString DialogTitle;
    QString DefaultExt;

private:
    bool Show(QWidget* owner, bool save);
};

// "desc|pattern|desc|pattern" as Qt name filters "desc (pattern)"; "*.*" means every file.
QStringList QtNameFilters(const QString& filter);

}  // namespace ruvo::frontend
