// The transfer kinds' entry points of the player settings.
#include "Runtime/Misc/PlayerSettings/PlayerSettingsLayout.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"

IMPLEMENT_TRANSFER_FIELDS(PlayerSettings, GlobalGameManager, TransferPlayerSettingsLayout)
