#pragma once
// The renderer's project-wide settings (context slot 6), loaded from the global game managers
// file. Its fields come with the renderer's built-in shaders; until then it only stands in its
// slot, so the start-up loads find a manager of the right class.
#include "Runtime/BaseClasses/GameManager.h"

class GraphicsSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(GraphicsSettings)
  public:
    static constexpr PersistentTypeID kClassID = 30;
    explicit GraphicsSettings(MemLabelId label) : GlobalGameManager(label) {}

    // Whether light intensities multiply linear colours (on) or gamma colours (off).
    bool m_LightsUseLinearIntensity = false;
};

// Null before the global managers are loaded.
GraphicsSettings* GetGraphicsSettingsPtr();
