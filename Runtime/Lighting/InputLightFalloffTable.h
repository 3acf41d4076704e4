#pragma once
// The realtime GI runtime's 16-entry light falloff table: attenuation at fixed normalised
// distances, built once and shared by reference with every light's data.
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Utilities/RefcountedData.h"

#include <cstdint>

constexpr int32_t kInputLightFalloffTableSize = 16;

// The 16 table values: `LightAttenuationFalloff` at the squared distances, 0 at the two nearest
// and 1 at the last.
void ComputeInputLightFalloffTable(float (&values)[kInputLightFalloffTableSize]);

class SharedLightData::VorunInputLightFalloffTable final : public RefcountedData
{
  public:
    // Count 0 and the 16 values stored (label GI).
    VorunInputLightFalloffTable();
    const float* GetTable() const { return m_Table; }

  protected:
    // Frees the storage and clears the pointer.
    void ReleaseStorage() override;
    void DeleteSelf() override;

  private:
    ~VorunInputLightFalloffTable() override = default;
    float* m_Table = nullptr;
};

// The GI runtime's slot: the table is built on first use, the slot holds one reference.
SharedLightData::VorunInputLightFalloffTable* GetInputLightFalloffTable();
// Releases the referenced table, if any, and clears the slot.
void ReleaseFalloffTableRef(SharedLightData::VorunInputLightFalloffTable*& slot);
// Releases the runtime slot's own reference (the GI runtime's shutdown).
void ReleaseInputLightFalloffTable();
