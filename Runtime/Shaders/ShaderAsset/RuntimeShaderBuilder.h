#pragma once
// Builds a runtime shader from a shader asset's parsed form: default properties, subshaders and
// passes with render state and program variants, use-passes resolved against other shaders,
// then the fallback and dependency steps. Main thread.
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <vector>

class Shader;
struct SerializedShader;
struct SerializedShaderState;

namespace Qarn
{
class RuntimeShader;
class PassState;

// Null, after "Shader is not supported on this GPU ..." on the console (unless the parsed form
// disables it), when no subshader is left. searchDependencies: shaders named by the parsed form
// are looked up in the dependency list only; else by name, with the list rebuilt.
RuntimeShader* BuildFromParsedForm(const SerializedShader& parsed, std::vector<InstanceID>& dependencies,
                                   bool searchDependencies, Shader* shader);
void ConvertPassState(const SerializedShaderState& parsed, PassState& state, std::vector<int32_t>& usedProperties);
} // namespace Qarn
