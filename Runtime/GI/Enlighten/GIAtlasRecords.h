#pragma once
// The output atlases of the realtime GI systems: one record per atlas hash with its three
// textures (irradiance, directionality, the precomputed RGBX image) and its users. Every system
// placed in an atlas counts as one user, however many of its outputs it places there, and gives
// the use back once when it goes; a record whose counts are both 0 is freed with its textures.
// Main thread.
#include "Runtime/GI/Enlighten/HashedGuidSet.h"
#include "Runtime/Utilities/Hash128.h"

#include <cstdint>
#include <functional>
#include <map>

struct GIAtlasRecord
{
    int32_t textureIds[3] = {0, 0, 0};
    uint8_t pendingUpload[3] = {0, 0, 0};
    uint8_t written[3] = {0, 0, 0};
    int32_t users = 1;
    int32_t secondUseCount = 0;
};

class GIAtlasRecords
{
  public:
    // Destroys the texture of the given instance id.
    using DestroyTexture = std::function<void(int32_t instanceID)>;

    explicit GIAtlasRecords(DestroyTexture destroyTexture) : m_DestroyTexture(std::move(destroyTexture)) {}
    ~GIAtlasRecords();
    GIAtlasRecords(const GIAtlasRecords&) = delete;
    GIAtlasRecords& operator=(const GIAtlasRecords&) = delete;

    // The record a newly placed system uses: made with users 1, or one more user of the
    // existing record. Called once per system, before its outputs are placed.
    GIAtlasRecord& AddSystemUser(const Hash128& atlasHash);
    // A system that used the record is gone.
    static void RemoveSystemUser(GIAtlasRecord& record) { --record.users; }

    GIAtlasRecord* Find(const Hash128& atlasHash);
    size_t Size() const { return m_Records.size(); }

    // Destroys the record's textures unless a system still uses it (then logs an error).
    void ReleaseAtlasRecord(GIAtlasRecord& record);
    // Frees every record whose two counts are 0, with its textures.
    void FreeUnused();

  private:
    DestroyTexture m_DestroyTexture;
    std::map<Hash128, GIAtlasRecord, GuidLessThan> m_Records;
};
