/*
 * Builds the falloff table and shares a single instance through a reference-counted global slot.
 * The constructor copies freshly computed values to the heap, ReleaseStorage frees them and
 * DeleteSelf frees the object. Callers that keep the table past the slot's release must retain it
 * themselves.
 */
#include "Runtime/Lighting/InputLightFalloffTable.h"

#include "Platform/Enlighten/EnlightenLights.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Math/LightFalloff.h"

#include <cstring>

namespace
{
SharedLightData::VorunInputLightFalloffTable* g_RuntimeTable = nullptr;
} // namespace

void ComputeInputLightFalloffTable(float (&values)[kInputLightFalloffTableSize])
{
    const float* d = Enlighten::InputLightFalloffTable::kDistances;
    values[0] = 0.0f;
    values[1] = 0.0f;
    // The falloff function takes a squared distance. Entries run from far to near, so the values
    // rise: entry 8, at a quarter of the range, holds 0.390244.
    for (int32_t i = 2; i < kInputLightFalloffTableSize - 1; ++i)
        values[i] = LightAttenuationFalloff(d[i] * d[i]);
    values[kInputLightFalloffTableSize - 1] = 1.0f;
}

SharedLightData::VorunInputLightFalloffTable::VorunInputLightFalloffTable()
{
    float values[kInputLightFalloffTableSize];
    ComputeInputLightFalloffTable(values);
    m_Table = static_cast<float*>(VORUN_MALLOC(kMemGI, sizeof(values)));
    std::memcpy(m_Table, values, sizeof(values));
}

void SharedLightData::VorunInputLightFalloffTable::ReleaseStorage()
{
    VORUN_FREE(kMemGI, m_Table);
    m_Table = nullptr;
}

void SharedLightData::VorunInputLightFalloffTable::DeleteSelf()
{
    // The address is kept because the destructor is run by hand and the memory is then returned
    // under the label it was allocated with.
    void* memory = this;
    this->~VorunInputLightFalloffTable();
    VORUN_FREE(kMemGI, memory);
}

SharedLightData::VorunInputLightFalloffTable* GetInputLightFalloffTable()
{
    if (g_RuntimeTable == nullptr)
    {
        g_RuntimeTable = VORUN_NEW(SharedLightData::VorunInputLightFalloffTable, kMemGI)();
        // A new table starts at count 0, so this reference is the slot's own; callers get the
        // pointer without one.
        g_RuntimeTable->Retain();
    }
    return g_RuntimeTable;
}

void ReleaseFalloffTableRef(SharedLightData::VorunInputLightFalloffTable*& slot)
{
    if (slot == nullptr)
        return;
    slot->Release();
    slot = nullptr;
}

void ReleaseInputLightFalloffTable() { ReleaseFalloffTableRef(g_RuntimeTable); }
