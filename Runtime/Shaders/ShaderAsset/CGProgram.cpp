/*
 * Defines CGProgram's class data, with TextAsset as its base, and registers the class on request.
 */
#include "Runtime/Shaders/ShaderAsset/CGProgram.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/TypeRegistry.h"

IMPLEMENT_OBJECT_CLASS(CGProgram, TextAsset, "Core", CGProgram::kClassID, kClassFlagsNone)

void RegisterCGProgramClass(TypeRegistry& registry) { REGISTER_CLASS(CGProgram); }
