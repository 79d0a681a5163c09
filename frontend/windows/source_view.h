// The source view of the main window: the tab strip TabStrip1, the script box txtSource (tab 1,
// "Text") and the source list lvwSource (one tab per loaded program unit, tagged with its source
// key). It draws the controller's program-unit table: line numbers, the current-line arrow,
// visited lines in blue bold, breakpoint check boxes and the line colouring.
//
// Ticking or unticking a row's check box sets or deletes a breakpoint (lvwSource_ItemCheck, in
// breakpoints.cpp); each row remembers the check state it was last given, so only a change by the
// developer reaches the handler and the handler's own reverts do not.
//
// The operations that may wait (they fetch sources from the debug agent) or that a tab switch can
// re-enter are guarded by gates of their own: a nested call returns without effect.
#pragma once

#include "controller/section_gate.h"

#include <QObject>
#include <QString>
#include <functional>

class QPlainTextEdit;
class QStyledItemDelegate;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace ruvo::frontend {

class DebuggerController;
class LineColourDelegate;

class SourceView : public QObject {
    Q_OBJECT
public:
    SourceView(DebuggerController& controller, QWidget* parent,
               std::function<void(const QString&)> dispLog);

    QTabBar* TabStrip1() const { return tabStrip_; }
    QPlainTextEdit* txtSource() const { return txtSource_; }
    QTreeWidget* lvwSource() const { return lvwSource_; }

    void InitTab();
    void AddTab(const QString& strSourceName);
    void SelectTab(const QString& strSourceName);
    void ShowSelectedTab();
    void DispSource(const QString& strSourceName);
    void GoToLine(const QString& strSourceName, qint32 line, bool bArrow);
    void EnsureSourceShown(QString& strSourceName, QString& strOwner, QString& strProgName,
                           QString& strNamespaceCd);
    bool InitSourceList();
    void RepaintLine(qint32 line);
    // Installs the colouring when "GUI.LINECOLOR" is 1, removes it otherwise.
    void SetLineColor();
    void UnsetLineColor();
    bool isLineColourInstalled() const;

    // Selects row `line` of the source list when it exists (1 … row count).
    void SelectLine(qint32 line);
    // The check box handler of the source list: sets or deletes the row's breakpoint.
    void lvwSource_ItemCheck(QTreeWidgetItem* row);

    // Index (from 1) of the first tab tagged with the key, or -1.
    int FindTab(const QString& sourceKey) const;
    void setShownTab(int tab) { shownTab_ = tab; }

private:
    void TabStrip1_Click();
    QTreeWidgetItem* Row(qint32 line) const;
    void MarkVisited(QTreeWidgetItem* row);
    // Sets a row's check box without it counting as the developer's change.
    void SetRowCheck(QTreeWidgetItem* row, bool ticked);

    DebuggerController& controller_;
    std::function<void(const QString&)> dispLog_;
    QTabBar* tabStrip_;
    QPlainTextEdit* txtSource_;
    QTreeWidget* lvwSource_;
    LineColourDelegate* colouring_;
    QStyledItemDelegate* plain_;
    int shownTab_ = 1;

    CSectionGate addTabGate_;
    CSectionGate goToLineGate_;
    CSectionGate dispSourceGate_;
    CSectionGate ensureSourceShownGate_;
    CSectionGate showSelectedTabGate_;
    CSectionGate tabStripClickGate_;
    CSectionGate itemCheckGate_;
};

}  // namespace ruvo::frontend
