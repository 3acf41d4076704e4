#pragma once
// The UI's checks of engine objects as managed code writes them: an object that was destroyed
// compares equal to null and converts to false. Sources take them with using-declarations; the
// namespace of their own keeps them out of argument-dependent look-up from other assemblies.
#include "Managed/EngineApi/core/CoreModuleObject.h"

namespace Managed::VorunEngine::UI::ObjectChecks
{
inline bool Missing(VorunEngine::Object* o) { return VorunEngine::Object::op_Equality(o, nullptr); }
inline bool Present(VorunEngine::Object* o) { return !VorunEngine::Object::op_Equality(o, nullptr); }
inline bool Live(VorunEngine::Object* o) { return VorunEngine::Object::op_Implicit(o); }
} // namespace Managed::VorunEngine::UI::ObjectChecks
