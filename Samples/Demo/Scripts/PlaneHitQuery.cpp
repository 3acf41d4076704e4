/*
 * Wraps the session's hit test so that callers get an optional matrix instead of a result list.
 */
#include "Samples/Demo/Scripts/PlaneHitQuery.h"

#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/ARSessionRecords.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"

namespace Managed::Demo
{
std::optional<VorunEngine::Matrix4x4> FirstHitAt(float x, float y, int64_t resultTypes)
{
    using VorunEngine::AR::NotNull;
    auto* results = NotNull(VorunEngine::AR::ArSessionInterface::get_Instance())->RunHitTest(x, y, resultTypes);
    // An empty list has no entry 0, so it must be caught before get_Item.
    if (NotNull(results)->get_Count() == 0)
        return std::nullopt;
    return results->get_Item(0).worldTransform;
}
} // namespace Managed::Demo
