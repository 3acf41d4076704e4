/*
 * Defines one global MessageIdentifier for each entry of the .def list.
 */
#include "Runtime/BaseClasses/EngineMessages.h"

#define ENGINE_MESSAGE(identifier, ...) MessageIdentifier identifier(__VA_ARGS__);
#include "Runtime/BaseClasses/EngineMessages.def"
#undef ENGINE_MESSAGE
