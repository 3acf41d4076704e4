// The transfer kinds' entry points of the player settings.
#include "Runtime/Misc/PlayerSettingsLayout.h"
#include "Runtime/Serialize/TransferKinds.h"

IMPLEMENT_TRANSFER_FIELDS(PlayerSettings, GlobalGameManager, TransferPlayerSettingsLayout)
