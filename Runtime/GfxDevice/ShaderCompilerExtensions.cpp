/*
 * Keeps one process-wide record of what shader-compiler extensions registered, and answers
 * questions about it. Callers fill the lists and the configuration through the references the
 * getters return; the query functions then walk the same lists on each call, so a new entry counts
 * at once. Runtime shutdown empties the record in place.
 */
#include "Runtime/GfxDevice/ShaderCompilerExtensions.h"

#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <bit>

namespace
{
struct ExtensionState
{
    VorunShaderCompilerExtPluginConfigure configure;
    ExtensionEventList events{kMemDynamicArray};
    ExtensionProgramList programs{kMemDynamicArray};
};

// Built on the first call, so the order in which static objects of other sources start does not
// matter.
ExtensionState& GetState()
{
    static ExtensionState s_State;
    return s_State;
}

// No start-up step is needed, hence the null; the state builds itself on first use.
RegisterRuntimeInitializeAndCleanup g_ShaderCompilerExtensions(nullptr,
                                                               [](void*) { ReleaseShaderCompilerExtensions(); });
} // namespace

void ReleaseShaderCompilerExtensions()
{
    ExtensionState& state = GetState();
    state.events.clear_dealloc();
    state.programs.clear_dealloc();
    // Assigned over, not rebuilt elsewhere, so references handed out earlier stay valid and read
    // as empty.
    state.configure = VorunShaderCompilerExtPluginConfigure();
}

void VorunShaderCompilerExtPluginConfigure::ReserveKeywordName(const char* name)
{
    if (name == nullptr)
        return;
    const int32_t index = ShaderKeywords::GetOrCreateIndex(name);
    // The set has 4 x 64 bits, so an index beyond 255 would write past the array. Index 70 sets
    // bit 6 of word 1.
    if (index < 0 || index > 255)
        return;
    m_ReservedKeywords[index / 64] |= uint64_t(1) << (index % 64);
}

ExtensionEventList& GetExtensionEventList() { return GetState().events; }
ExtensionProgramList& GetExtensionProgramList() { return GetState().programs; }
VorunShaderCompilerExtPluginConfigure& GetShaderCompilerExtPluginConfigure() { return GetState().configure; }

bool KeywordSetHasReservedKeyword(const uint64_t* keywordSet)
{
    const uint64_t* reserved = GetState().configure.GetReservedKeywords();
    int bits = 0;
    for (int word = 0; word < 4; ++word)
        bits += std::popcount(keywordSet[word] & reserved[word]);
    return bits != 0;
}

bool ExtensionHandlesVariantKind(uint32_t kind)
{
    for (const ExtensionProgramEntry& entry : GetState().programs)
    {
        // The kind wraps at 32, which keeps the shift defined: kind 33 tests bit 1, as kind 1
        // does.
        if ((entry.variantKindMask >> (kind % 32)) & 1)
            return true;
    }
    return false;
}

bool ExtensionHandlesGpuProgramType(uint32_t programType)
{
    for (const ExtensionProgramEntry& entry : GetState().programs)
    {
        if ((entry.gpuProgramTypeMask >> (programType % 32)) & 1)
            return true;
    }
    return false;
}

void NotifyExtensionEvent(int32_t event, void* argument)
{
    for (const ExtensionEventEntry& entry : GetState().events)
    {
        if (entry.eventCallback != nullptr)
            entry.eventCallback(event, argument);
    }
}

bool QueryExtensions(int32_t query, int32_t mode)
{
    const dynamic_array<ExtensionEventEntry>& events = GetState().events;
    // Without the check for an empty list, mode 0 would answer true, since no callback had said
    // yes.
    if (events.empty() || mode < 0 || mode > 2)
        return false;
    // The loop does not stop at the first yes: the remaining callbacks must hear the query too,
    // above all in mode 2, where being told is the whole point.
    bool any = false;
    for (const ExtensionEventEntry& entry : events)
    {
        if (entry.queryCallback != nullptr && (entry.queryCallback(query, mode) & 1) != 0)
            any = true;
    }
    if (mode == 2)
        return false;
    return mode == 1 ? any : !any;
}
