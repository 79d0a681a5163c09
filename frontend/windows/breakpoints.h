// Breakpoints from the check boxes of the source list: what the database's refusals are called
// when the debug agent reports them. The handler itself is SourceView::lvwSource_ItemCheck
// (breakpoints.cpp).
#pragma once

#include <QString>

namespace ruvo::frontend {

struct RefusalBox {
    QString text;   // empty: the command succeeded
    QString title;
};

// The box for the result code of a set (set = true) or delete, compared as whole text.
RefusalBox BreakpointRefusal(bool set, const QString& code);

}  // namespace ruvo::frontend
