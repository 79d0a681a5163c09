// Stepping rules; see break_rules.h.
#include "break_rules.h"

#include "emulator_choices.h"

namespace ruvo::engine::dbgpkg::rules {

int lineStop(int flags, int depth, int pauseDepth, bool firstLineOfNewFrame) {
    if (flags & kBreakAnyCall)
        return firstLineOfNewFrame && depth > pauseDepth ? choice::kReasonSteppedIn
                                                         : choice::kReasonNextLine;
    if ((flags & kBreakNextLine) && depth <= pauseDepth) return choice::kReasonNextLine;
    if ((flags & kBreakAnyReturn) && depth < pauseDepth) return choice::kReasonSteppedOut;
    return 0;
}

int exceptionStop(int flags) { return flags & kBreakException ? kReasonException : 0; }
int handlerStop(int flags) { return flags & kBreakHandler ? kReasonHandler : 0; }
int returnStop(int flags) { return flags & kBreakReturn ? kReasonReturn : 0; }

}  // namespace ruvo::engine::dbgpkg::rules
