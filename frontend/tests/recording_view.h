// A test double of the main window for controller tests: it records log-pane lines, boxes and
// modes, and answers the time-out question as told.
#pragma once

#include "controller/debugger_view.h"

#include <QStringList>

namespace ruvo::frontend::test {

class RecordingView : public IDebuggerView {
public:
    QStringList log;
    QStringList boxes;       // "title: text"
    QStringList errorBoxes;  // the same, shown with the error icon
    QList<Mode> modes;
    QStringList tabs;
    QStringList goToLines;  // "key:line"
    QString status;
    int timeoutQuestions = 0;
    bool keepWaiting = false;

    void DispLog(const QString& text) override { log << text; }
    void DispErrMsg() override { log << QStringLiteral("<error file>"); }
    void DispStatus(const QString& message, const QColor&, const QColor&) override {
        status = message;
    }
    void ClearLog() override { log.clear(); }
    void ClearValueFields() override {}
    void ApplyMode(Mode mode) override { modes << mode; }
    void ResetSourceView() override { tabs.clear(); }
    void AddTab(const QString& sourceKey) override { tabs << sourceKey; }
    void SelectTab(const QString&) override {}
    void EnsureSourceShown(QString&, QString&, QString&, QString&) override {}
    void GoToLine(const QString& sourceKey, qint32 line, bool) override {
        goToLines << sourceKey + u':' + QString::number(line);
    }
    void RefreshBackTrace() override {}
    bool AskKeepWaiting() override {
        ++timeoutQuestions;
        return keepWaiting;
    }
    void ShowInformation(const QString& text, const QString& title) override {
        boxes << title + QStringLiteral(": ") + text;
    }
    void ShowError(const QString& text, const QString& title) override {
        errorBoxes << title + QStringLiteral(": ") + text;
    }
    void ShowRefusal(const QString& text, const QString& title) override {
        boxes << title + QStringLiteral(": ") + text;
    }
    bool AskOtherPort(qint32) override { return false; }
    bool ShowConfPortDialog() override { return false; }
    void SetBusyCursor(bool) override {}
    void CloseMainWindow() override {}
};

}  // namespace ruvo::frontend::test
