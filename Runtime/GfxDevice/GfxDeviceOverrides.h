#pragma once
// How a device class declares the overrides of the listed operations it gives bodies for, with the
// list's signatures. Its own list defines VORUN_<OWNER>_OWNS_<operation> as VORUN_GFX_OVERRIDDEN for
// each of them, and the class expands the operation list with VORUN_GFX_OP(call, base, result,
// name, parameters, ...) defined as
//   VORUN_GFX_IF_OVERRIDDEN(VORUN_<OWNER>_OWNS_##name)(result name parameters override;)
// A listed operation without a body fails the link; a body of one not listed fails the compile.

#define VORUN_GFX_OVERRIDDEN ,
// The probe is an operation's entry in the class's list: VORUN_GFX_OVERRIDDEN (a comma) shifts the
// arguments so that the keeping macro is picked; an undefined name leaves the dropping one.
#define VORUN_GFX_IF_OVERRIDDEN(probe)                                                                                 \
    VORUN_GFX_OVERRIDDEN_PICK(probe VORUN_GFX_OVERRIDDEN_KEEP, VORUN_GFX_OVERRIDDEN_DROP, )
#define VORUN_GFX_OVERRIDDEN_PICK(ignored, picked, ...) picked
#define VORUN_GFX_OVERRIDDEN_KEEP(...) __VA_ARGS__
#define VORUN_GFX_OVERRIDDEN_DROP(...)
