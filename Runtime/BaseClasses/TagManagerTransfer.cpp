// The transfer kinds' entry points of the tag manager.
#include "Runtime/BaseClasses/TagManagerLayout.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"

IMPLEMENT_TRANSFER_FIELDS(TagManager, GlobalGameManager, TransferTagManagerLayout)
