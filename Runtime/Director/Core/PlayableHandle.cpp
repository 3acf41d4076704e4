/*
 * Tests the version first, then the node, then whether null is allowed, so version 0 is refused
 * even where null is accepted.
 */
#include "Runtime/Director/Core/PlayableHandle.h"

#include "Runtime/Scripting/ScriptingExceptions.h"

bool ValidatePlayableHandle(const HPlayable& handle, bool nullAllowed)
{
    if (handle.version == 0)
        RaiseArgumentException("The playable passed as an argument is invalid. To create a valid playable, please use "
                               "the appropriate Create method");
    if (handle.node != nullptr)
    {
        if (static_cast<uint32_t>(handle.node->version) == handle.version)
            return true;
        // The raise must not return: a stale handle would otherwise reach the null check and pass
        // when null is allowed.
        RaiseInvalidOperationException("The playable passed as an argument is invalid. It may have been deleted.");
    }
    if (!nullAllowed)
        RaiseSystemException("ArgumentNullException", "%s",
                             "The playable passed as an argument is null. Call IsValid() on playables to verify that "
                             "they are valid before you use them.");
    return true;
}
