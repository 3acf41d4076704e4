// The native side of the managed VorunEngine.SystemInfo queries that read the graphics
// capabilities record. Any thread, once the device has filled the record.
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/GfxDevice/ShaderLevel.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <iterator>

namespace
{
// Makes a new managed string from the text and its length on each call, so later changes to the
// record do not reach strings already handed out.
ScriptingStringPtr NewString(const EngineString& text) { return ScriptingStringNewLength(text.c_str(), text.size()); }

// The record holds a float and the cast drops its fraction: 2047.9 gives 2047.
int32_t GetGraphicsMemorySize() { return static_cast<int32_t>(GetGraphicsCaps().videoMemoryMB); }
ScriptingStringPtr GetGraphicsDeviceName() { return NewString(GetGraphicsCaps().deviceName); }
ScriptingStringPtr GetGraphicsDeviceVendor() { return NewString(GetGraphicsCaps().deviceVendor); }
int32_t GetGraphicsDeviceID() { return GetGraphicsCaps().deviceID; }
int32_t GetGraphicsDeviceVendorID() { return GetGraphicsCaps().vendorID; }
ScriptingStringPtr GetGraphicsDeviceVersion() { return NewString(GetGraphicsCaps().deviceVersion); }
// The level is derived from the capability bits on each call, so it follows the record.
int32_t GetGraphicsShaderLevel()
{
    return ShaderModelFromCapabilityBits(static_cast<int32_t>(GetGraphicsCaps().shaderCapabilityBits));
}

// True only when the build settings and the device both allow shadows. The null test must stay
// first: without build settings the chain stops there and the answer is false.
bool SupportsShadows()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    const GraphicsCaps& caps = GetGraphicsCaps();
    return settings != nullptr && settings->hasShadows && caps.npotRenderTextureSupport > 0 &&
           caps.supportsShadowMaps && caps.supportsShadowDepthSampling;
}

bool SupportsImageEffects() { return GetGraphicsCaps().npotRenderTextureSupport > 0; }

// The prefix and the member join as adjacent string literals, so member must be a literal. The
// cast drops the function's type, so nothing here checks a signature against its managed
// declaration; both must be changed together.
#define SYSTEM_INFO_CALL(member, function)                                                                             \
    {                                                                                                                  \
        "VorunEngine.SystemInfo::" member, reinterpret_cast<const void*>(&function)                                    \
    }
// A query is found by its name in this list, so a new one needs a row here as well as a function.
const InternalCallDefinition kGraphicsCapsCalls[] = {
    SYSTEM_INFO_CALL("GetGraphicsMemorySize", GetGraphicsMemorySize),
    SYSTEM_INFO_CALL("GetGraphicsDeviceName", GetGraphicsDeviceName),
    SYSTEM_INFO_CALL("GetGraphicsDeviceVendor", GetGraphicsDeviceVendor),
    SYSTEM_INFO_CALL("GetGraphicsDeviceID", GetGraphicsDeviceID),
    SYSTEM_INFO_CALL("GetGraphicsDeviceVendorID", GetGraphicsDeviceVendorID),
    SYSTEM_INFO_CALL("GetGraphicsDeviceVersion", GetGraphicsDeviceVersion),
    SYSTEM_INFO_CALL("GetGraphicsShaderLevel", GetGraphicsShaderLevel),
    SYSTEM_INFO_CALL("SupportsShadows", SupportsShadows),
    SYSTEM_INFO_CALL("SupportsImageEffects", SupportsImageEffects),
};
#undef SYSTEM_INFO_CALL
// The array has static storage, so its address holds for the whole run, and std::size keeps the
// count right when a row is added.
const InternalCallTable g_GraphicsCapsCalls(0, kGraphicsCapsCalls, std::size(kGraphicsCapsCalls));
} // namespace
