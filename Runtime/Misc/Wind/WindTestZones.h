#pragma once
// Test-only: wind zones on game objects of their own, linked into a zone list while they exist.
// Its unit also starts the object model for the wind tests.
#include "Runtime/Misc/Wind/WindZoneList.h"

#include "Runtime/Math/Quaternion.h"

#include <memory>
#include <vector>

class WindTestZones
{
  public:
    explicit WindTestZones(WindZoneListNode& list) : m_List(list) {}
    ~WindTestZones();
    WindTestZones(const WindTestZones&) = delete;
    WindTestZones& operator=(const WindTestZones&) = delete;

    // A zone whose game object has a transform at the position and rotation.
    WindZone& Add(int32_t mode, const Vector3f& position, const Quaternionf& rotation, float strength,
                  float radius = 0.0f);

  private:
    struct Zone
    {
        WindZone zone;
        WindZoneListNode node;
    };
    WindZoneListNode& m_List;
    std::vector<std::unique_ptr<Zone>> m_Zones;
};
