// The wide ranges are the East Asian Width classes W and F of Unicode, in the blocks Japanese
// source text uses (Hangul and the CJK extensions included for completeness).
#include "windows/expand_tabs.h"

#include <QList>

namespace ruvo::frontend {
namespace {

bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
           (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
           (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace

int DisplayColumns(const QString& text) {
    int columns = 0;
    for (const uint c : text.toUcs4()) columns += IsWide(c) ? 2 : 1;
    return columns;
}

QString ExpandTabs(const QString& text, int width) {
    if (width <= 0) return text;
    QString result;
    int column = 0;
    int start = 0;
    for (int tab = text.indexOf(u'\t'); tab >= 0; tab = text.indexOf(u'\t', start)) {
        const QString piece = text.mid(start, tab - start);
        result += piece;
        column += DisplayColumns(piece);
        const int spaces = width - column % width;
        result += QString(spaces, u' ');
        column += spaces;
        start = tab + 1;
    }
    return result + text.mid(start);
}

}  // namespace ruvo::frontend
