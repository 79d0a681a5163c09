// The source view of the main window: the tab strip TabStrip1, the script box txtSource (tab 1,
// "Text") and the source list lvwSource (one tab per loaded program unit, tagged with its source
// key). It draws the controller's program-unit table: line numbers, the current-line arrow,
// visited lines in blue bold, breakpoint check boxes and the line colouring.
//
// Ticking or unticking a row's check box sets or deletes a breakpoint (lvwSource_ItemCheck, in
// breakpoints.cpp), or between runs keeps it for the next run; the script box shows the script's
// kept breakpoints as red lines; each row remembers the check state it was last given, so only a
// change by the developer reaches the handler and the handler's own reverts do not.
//
// The text column is as wide as the longest line or the list, whichever is wider, so long lines
// scroll sideways instead of being cut; tabs show the units' readable names (unit_names.h) and
// keep the source keys as their tags. Find and go-to-line work on the shown tab (source_search).
//
// The operations that may wait (they fetch sources from the debug agent) or that a tab switch can
// re-enter are guarded by gates of their own: a nested call returns without effect.
#pragma once

#include "controller/breakpoint_commands.h"
#include "controller/section_gate.h"

#include <QObject>
#include <QString>
#include <functional>

class QPlainTextEdit;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace ruvo::frontend {

class DebuggerController;
class LineColourDelegate;

// The box that explains a refusal of the database: only an OK button and no icon.
void ShowRefusalBox(QWidget* parent, const RefusalBox& box);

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
    // The check box handler of the source list: sets or deletes the row's breakpoint; between runs
    // it only keeps or forgets it for the next run.
    void lvwSource_ItemCheck(QTreeWidgetItem* row);
    // F9: sets or clears the breakpoint on the line of the caret (script box) or of the selected
    // row (source list).
    void ToggleBreakpointAtCurrentLine();
    // Shows the breakpoint state of a line again, if its unit is the shown tab, and the script's
    // kept breakpoints in the script box.
    void RefreshBreakpointMark(const QString& sourceKey, qint32 line);
    // Every line of the shown unit: breakpoints may have been set since its list was filled (those
    // kept between runs are sent at the run's first step).
    void RefreshBreakpointMarks(const QString& sourceKey);
    // Shows the kept breakpoints of the script in the script box (red lines).
    void MarkScriptBreakpoints();
    // Shows a line of the script box, with the caret at its start.
    void GoToScriptLine(int line);

    // Finds `text` (any case) in the shown tab after the selection, or before it when backward,
    // wrapping round at the end; selects what it found. False when the text is nowhere.
    bool FindText(const QString& text, bool backward);
    // Shows and selects line `line` of the shown tab; false when it has no such line.
    bool GoToTypedLine(int line);
    // The line the caret or the selected row is on (1 when none), and the shown tab's line count.
    int CurrentLineNumber() const;
    int ShownLineCount() const;

    // Index (from 1) of the first tab tagged with the key, or -1.
    int FindTab(const QString& sourceKey) const;
    void setShownTab(int tab) { shownTab_ = tab; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TabStrip1_Click();
    // The caption of the key's tab: the readable name, with the lines once they are loaded.
    void RefreshTabCaption(const QString& sourceKey);
    // Scrolls the list so the row shows with a few rows around it (centred when near an edge).
    void KeepInView(QTreeWidgetItem* row);
    // Widens the text column to the longest line, or to the list's free width when wider.
    void FitTextColumn();
    QTreeWidgetItem* Row(qint32 line) const;
    void MarkVisited(QTreeWidgetItem* row);
    // Sets a row's check box without it counting as the developer's change.
    void SetRowCheck(QTreeWidgetItem* row, bool ticked);
    // Whether a line's check box shows ticked: a breakpoint set in the session, or between runs a
    // kept one.
    bool LineTicked(const QString& sourceKey, qint32 line) const;

    DebuggerController& controller_;
    std::function<void(const QString&)> dispLog_;
    QTabBar* tabStrip_;
    QPlainTextEdit* txtSource_;
    QTreeWidget* lvwSource_;
    LineColourDelegate* colouring_;
    LineColourDelegate* plain_;
    int shownTab_ = 1;
    int widestLine_ = 0;  // pixels, of the lines the list shows

    CSectionGate addTabGate_;
    CSectionGate goToLineGate_;
    CSectionGate dispSourceGate_;
    CSectionGate ensureSourceShownGate_;
    CSectionGate showSelectedTabGate_;
    CSectionGate tabStripClickGate_;
    CSectionGate itemCheckGate_;
};

}  // namespace ruvo::frontend
