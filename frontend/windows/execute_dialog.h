// frmExecute ("コンテキスト内実行"): runs a piece of PL/SQL in the stopped program's session
// through the controller's ExecuteInContext. With "バインドを使用する" ticked the text returns a
// collection through the bind variable :1, which lands in VAR/RESULT.DAT and the dialog opens in
// the desktop's text editor, or in the program's own viewer where the desktop has none. The dialog
// keeps two texts for the life of the process, one per state of the check box, so switching and
// reopening never lose an edit. It opens beside the main window, or where it was last closed, in
// its last size ("DISP.EXECUTE.*"), and has a Close button besides the window's close box.
#pragma once

#include <QDialog>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace ruvo::frontend {

class DebuggerController;

// The bind text the dialog starts with: a block that fills the collection vc and returns it.
QString ExecuteTemplate();

class frmExecute : public QDialog {
    Q_OBJECT
public:
    frmExecute(DebuggerController& controller, QWidget* owner);

    QPlainTextEdit* txtExecute() const { return txtExecute_; }
    QCheckBox* chkUseBind() const { return chkUseBind_; }

protected:
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void RestoreGeometry();
    void chkUseBind_Click();
    void cmdExecute_Click();

    DebuggerController& controller_;
    QPlainTextEdit* txtExecute_;
    QCheckBox* chkUseBind_;
    QPushButton* cmdExecute_;
    QPushButton* cmdClose_;
    QStatusBar* statusBar_;
};

}  // namespace ruvo::frontend
