#pragma once
// Expanders for the operation lists of the file interfaces (X(result, name, parameters) macros such
// as VORUN_FILE_ACCESSOR_OPERATIONS): an interface declares its list pure virtual, and each
// implementation declares its overrides from the same list, so the two cannot drift apart.
#define VORUN_DECLARE_PURE_VIRTUAL(Result, Name, Parameters) virtual Result Name Parameters = 0;
#define VORUN_DECLARE_OVERRIDE(Result, Name, Parameters) Result Name Parameters override;
