// Line editing for the terminal, by libedit: the cursor keys, Emacs or vi bindings (~/.editrc),
// the history in memory with its search, and entries of several lines shown and edited whole
// (Enter sends the whole entry, Alt+Enter breaks a line inside it). Ctrl+C while typing abandons
// what was typed: the editor runs the terminal without its interrupt character so that the key
// comes to it as a key.
#pragma once

#include <memory>
#include <string>
#include <vector>

typedef struct editline EditLine;
typedef struct history History;

namespace ruvo::ruvosql {

class LineEditor {
public:
    // On standard input and output, which must be a terminal; nullptr when the terminal cannot be
    // set up for editing (the caller then reads lines plainly).
    static std::unique_ptr<LineEditor> open(const std::vector<std::string>& entries,
                                            int historySize);
    ~LineEditor();
    LineEditor(const LineEditor&) = delete;
    LineEditor& operator=(const LineEditor&) = delete;

    struct Input {
        enum class Kind { Text, Interrupted, End } kind = Kind::End;
        std::string text;  // Kind::Text: without its final line break; may hold several lines
    };
    Input read(const std::string& prompt);

    void remember(const std::string& entry);

private:
    LineEditor(EditLine* editor, History* history);
    static char* promptOf(EditLine* editor);
    static unsigned char interrupt(EditLine* editor, int key);
    static unsigned char insertLineBreak(EditLine* editor, int key);

    EditLine* editor_;
    History* history_;
    std::string prompt_;
    bool interrupted_ = false;
};

}  // namespace ruvo::ruvosql
