// Syntax colouring of PL/SQL: the colours of the token classes (shared by the script box and the
// source list) and the highlighter of the script box, which carries the multi-line state from
// block to block as QSyntaxHighlighter's block state.
#pragma once

#include "windows/plsql_tokens.h"

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace ruvo::frontend {

// The format a token class is drawn in.
QTextCharFormat TokenFormat(TokenClass kind);

class PlsqlHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString& text) override;
};

}  // namespace ruvo::frontend
