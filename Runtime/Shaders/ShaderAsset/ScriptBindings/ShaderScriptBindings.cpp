// The native side of the managed VorunEngine.Shader: Find (the script mapper's answer for the
// name, as its managed wrapper) and PropertyToID (the id of a property name). Main thread.
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderAsset/ShaderNameRegistry.h"

#include <iterator>

namespace
{
ScriptingObjectPtr ShaderFind(ScriptingStringPtr name)
{
    ScriptMapper* mapper = GetScriptMapper();
    if (mapper == nullptr || name == nullptr)
        return nullptr;
    Shader* shader = mapper->FindShader(ScriptingStringToCore(name));
    return shader != nullptr ? ScriptingWrapperForObject(shader) : nullptr;
}

// -1 for a null name.
int32_t PropertyToIDFromScript(ScriptingStringPtr name)
{
    if (name == nullptr)
        return -1;
    FastPropertyName property;
    property.Init(ScriptingStringToCore(name).c_str());
    return property.index;
}

const InternalCallDefinition kShaderCalls[] = {
    {"VorunEngine.Shader::Find", reinterpret_cast<const void*>(&ShaderFind)},
    {"VorunEngine.Shader::PropertyToID", reinterpret_cast<const void*>(&PropertyToIDFromScript)},
};
const InternalCallTable g_ShaderCalls(0, kShaderCalls, std::size(kShaderCalls));
} // namespace
