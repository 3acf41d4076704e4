#include "Runtime/Camera/GraphicsSettings.h"

#include "Runtime/BaseClasses/ManagerContext.h"

IMPLEMENT_OBJECT_CLASS(GraphicsSettings, GlobalGameManager, "Core", GraphicsSettings::kClassID, kClassFlagsNone)

GraphicsSettings* GetGraphicsSettingsPtr()
{
    return static_cast<GraphicsSettings*>(GetManagerFromContext(kGraphicsSettings));
}
