#pragma once
// Turns one stage's sub-program records into a program of device variants: variants for another
// tier, lacking device features or of a program type the device cannot use are dropped; each
// variant takes its code and parameter layout from its compiled entry when it has one, maps its
// vertex inputs, fills its parameter table and is checked against the device limits. Main thread.
#include "Runtime/Shaders/ShaderFormat/SerializedShader.h"

#include <memory>
#include <vector>

class Shader;

namespace Qarn
{
class Program;
class SubProgram;

// Reference count 1; only the first variant gets its GPU program now.
Program* CreateProgram(const SerializedProgram& program, int32_t stage, int32_t gpuProgramID,
                       std::vector<int32_t>& usedProperties, Shader* shader);
std::unique_ptr<SubProgram> CreateSubProgram(const SerializedSubProgram& record, std::vector<int32_t>& usedProperties,
                                             Shader* shader);
// The device can use programs of the type (every type on the null device).
bool CheckGpuProgramType(int32_t programType, Shader* shader);
} // namespace Qarn
