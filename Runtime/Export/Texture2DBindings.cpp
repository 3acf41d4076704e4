// The native side of the managed VorunEngine.Texture2D's built-in texture getter. Main thread.
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <iterator>

namespace
{
// Null before the built-in textures exist.
ScriptingObjectPtr GetWhiteTexture()
{
    Texture2D* white = GetBuiltinWhiteTexture();
    return white != nullptr ? ScriptingWrapperForObject(white) : nullptr;
}

const InternalCallDefinition kTexture2DCalls[] = {
    {"VorunEngine.Texture2D::get_whiteTexture", reinterpret_cast<const void*>(&GetWhiteTexture)},
};
const InternalCallTable g_Texture2DCalls(0, kTexture2DCalls, std::size(kTexture2DCalls));
} // namespace
