/*
 * Implements the engine class and looks its instance up in the manager context.
 */
#include "Runtime/Misc/QualitySettings.h"

#include "Runtime/BaseClasses/ManagerContext.h"

IMPLEMENT_OBJECT_CLASS(QualitySettings, GlobalGameManager, "Core", QualitySettings::kClassID, kClassFlagsNone)

QualitySettings* GetQualitySettingsIfExists()
{
    // The cast is unchecked.
    return static_cast<QualitySettings*>(GetManagerFromContext(kQualitySettings));
}
