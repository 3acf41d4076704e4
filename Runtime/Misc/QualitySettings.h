#pragma once
// The project's quality levels (context slot 11), loaded from the global game managers file. The
// levels come with the renderers that read them; until then it only stands in its slot, so the
// start-up loads find a manager of the right class.
#include "Runtime/BaseClasses/GameManager.h"

class QualitySettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(QualitySettings)
  public:
    static constexpr PersistentTypeID kClassID = 47;
    explicit QualitySettings(MemLabelId label) : GlobalGameManager(label) {}
};

// Null before the global managers are loaded.
QualitySettings* GetQualitySettingsIfExists();
