// The transfer kinds' entry points of GameObject and Vorun::Component.
#include "Runtime/BaseClasses/GameObjectLayout.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"

IMPLEMENT_TRANSFER_FIELDS(GameObject, EditorExtension, TransferGameObjectLayout)

namespace Vorun
{
IMPLEMENT_TRANSFER_FIELDS(Component, EditorExtension, TransferComponentLayout)
}
