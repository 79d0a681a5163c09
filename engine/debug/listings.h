// The text forms DBMS_DEBUG hands out: the numbered source listing of SHOW_SOURCE cut into
// pieces for GET_MORE_SOURCE, the PRINT_BACKTRACE listing and the SHOW_BREAKPOINTS listing.
// Their layouts are this emulator's (see emulator_choices.h); the source listing keeps the
// text after the first ". " of each line intact, which is how clients strip the numbers.
#pragma once

#include "debug_registry.h"

#include <string>
#include <vector>

namespace ruvo::engine::dbgpkg {

// Lines of a unit's text, numbered from 1; a final line feed does not start another line.
std::vector<std::string> sourceLines(const std::string& text);

// Lines first..last (clipped to the text), narrowed to `window` lines either side of `current`
// when the window is smaller than the text; "->" marks the current line when `arrow`.
std::string numberedListing(const std::vector<std::string>& lines, int first, int last, int window,
                            int current, bool arrow);

// Pieces of at most `size` bytes, cut after a line feed where one fits.
std::vector<std::string> cutPieces(const std::string& text, int size);

std::string backtraceListing(const std::vector<Place>& frames);
std::string breakpointListing(const std::vector<Breakpoint>& breakpoints);

}  // namespace ruvo::engine::dbgpkg
