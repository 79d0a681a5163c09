// Line editor; see line_editor.h. libedit calls back with only its own handle, so the handle
// carries the LineEditor as its client data.
#include "line_editor.h"

#include <histedit.h>

#include <cstdio>

namespace ruvo::ruvosql {

std::unique_ptr<LineEditor> LineEditor::open(const std::vector<std::string>& entries,
                                             int historySize) {
    EditLine* editor = el_init("ruvosql", stdin, stdout, stderr);
    if (!editor) return nullptr;
    History* list = history_init();
    if (!list) {
        el_end(editor);
        return nullptr;
    }
    std::unique_ptr<LineEditor> lineEditor(new LineEditor(editor, list));
    HistEvent event;
    history(list, &event, H_SETSIZE, historySize);
    history(list, &event, H_SETUNIQUE, 1);
    for (const std::string& entry : entries) history(list, &event, H_ENTER, entry.c_str());
    el_set(editor, EL_CLIENTDATA, lineEditor.get());
    el_set(editor, EL_HIST, history, list);
    el_set(editor, EL_PROMPT, &LineEditor::promptOf);
    el_set(editor, EL_EDITOR, "emacs");
    el_set(editor, EL_SIGNAL, 1);  // the screen kept right across Ctrl+Z and window size changes
    // Ctrl+C reaches the editor as a key while it edits; the terminal gets its interrupt
    // character back (and Ctrl+C cancels statements) as soon as a line has been sent.
    el_set(editor, EL_SETTY, "-d", "-isig", nullptr);
    el_set(editor, EL_ADDFN, "ruvosql-interrupt", "Abandon the input typed so far",
           &LineEditor::interrupt);
    el_set(editor, EL_BIND, "^C", "ruvosql-interrupt", nullptr);
    // Alt+Enter (Esc, Enter) breaks the line inside an entry; the terminal may send Enter as
    // either.
    el_set(editor, EL_ADDFN, "ruvosql-line-break", "Insert a line break",
           &LineEditor::insertLineBreak);
    el_set(editor, EL_BIND, "\033\r", "ruvosql-line-break", nullptr);
    el_set(editor, EL_BIND, "\033\n", "ruvosql-line-break", nullptr);
    el_set(editor, EL_BIND, "^I", "ed-insert", nullptr);           // pasted scripts keep their tabs
    el_set(editor, EL_BIND, "^R", "em-inc-search-prev", nullptr);  // as in the shell
    el_source(editor, nullptr);  // the user's ~/.editrc (or $EDITRC) may change bindings
    return lineEditor;
}

LineEditor::LineEditor(EditLine* editor, History* history) : editor_(editor), history_(history) {}

LineEditor::~LineEditor() {
    el_end(editor_);
    history_end(history_);
}

char* LineEditor::promptOf(EditLine* editor) {
    LineEditor* self = nullptr;
    el_get(editor, EL_CLIENTDATA, &self);
    return self->prompt_.data();
}

// Shows "^C" after the text, as a shell does, and ends the input with a newline key so the
// editor leaves the screen below the text.
unsigned char LineEditor::interrupt(EditLine* editor, int) {
    LineEditor* self = nullptr;
    el_get(editor, EL_CLIENTDATA, &self);
    self->interrupted_ = true;
    const LineInfo* line = el_line(editor);
    el_cursor(editor, int(line->lastchar - line->cursor));
    el_insertstr(editor, "^C");
    el_push(editor, "\n");
    return CC_REFRESH;
}

unsigned char LineEditor::insertLineBreak(EditLine* editor, int) {
    el_insertstr(editor, "\n");
    return CC_REFRESH;
}

LineEditor::Input LineEditor::read(const std::string& prompt) {
    prompt_ = prompt;
    interrupted_ = false;
    // The terminal goes raw before the prompt is shown: a Ctrl+C typed as soon as the prompt
    // appears must reach the editor as a key, not the process as a signal.
    el_set(editor_, EL_PREP_TERM, 1);
    int count = 0;
    const char* text = el_gets(editor_, &count);
    if (interrupted_) return {Input::Kind::Interrupted, {}};
    if (!text || count <= 0) return {Input::Kind::End, {}};
    std::string line(text, std::size_t(count));
    if (line.ends_with('\n')) line.pop_back();
    return {Input::Kind::Text, std::move(line)};
}

void LineEditor::remember(const std::string& entry) {
    HistEvent event;
    history(history_, &event, H_ENTER, entry.c_str());
}

}  // namespace ruvo::ruvosql
