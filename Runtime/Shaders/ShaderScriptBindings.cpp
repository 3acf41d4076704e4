// The native side of the managed VorunEngine.Shader.Find: the script mapper's answer for the
// name, as its managed wrapper. Main thread.
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"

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

const InternalCallDefinition kShaderCalls[] = {
    {"VorunEngine.Shader::Find", reinterpret_cast<const void*>(&ShaderFind)},
};
const InternalCallTable g_ShaderCalls(0, kShaderCalls, std::size(kShaderCalls));
} // namespace
