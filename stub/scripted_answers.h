// Unattended answers for the stub's windows, for end-to-end tests and recorded demonstrations:
// with RUVO_STUB_ANSWERS set (button captions separated by "|", e.g. "Yes|OK|設定"), each modal
// window the stub shows is answered, once it is on screen, by clicking its button with the next
// caption (mnemonic "&" ignored). With RUVO_STUB_TRANSCRIPT naming a file, every such window's
// title and text and the caption clicked are appended to it as one line, so a test can tell what
// the developer would have seen. The windows themselves are the real ones.
#pragma once

#include <QObject>
#include <QStringList>

class QWidget;

namespace ruvo::stub {

class ScriptedAnswers final : public QObject {
    Q_OBJECT
public:
    // Installs itself on the application when RUVO_STUB_ANSWERS is set; otherwise does nothing.
    static void InstallFromEnvironment();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ScriptedAnswers(QStringList answers, QString transcript);
    void answer(QWidget* window);

    QStringList answers_;
    QString transcript_;
};

}  // namespace ruvo::stub
