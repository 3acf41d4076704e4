/*
 * Builds the flat callback records from ARKit anchors, with one shared matrix copy for both record
 * kinds. A record borrows its anchor's identifier text, so it must not outlive the anchor.
 */
#include "Modules/AR/VorunARAnchorDispatchers.h"

#include <cstring>

VorunARMatrix4x4 VorunARMatrixOf(const simd_float4x4& matrix)
{
    // Guards the raw copy below against a size change; it would not notice a different element
    // order.
    static_assert(sizeof(VorunARMatrix4x4) == sizeof(simd_float4x4));
    VorunARMatrix4x4 result;
    std::memcpy(result.values, &matrix, sizeof(result.values));
    return result;
}

VorunARPlaneAnchorRecord VorunARPlaneAnchorRecordOf(const ARPlaneAnchor& anchor)
{
    // Zero-initialized because the reserved words are not assigned below and must still reach the
    // reader as zero.
    VorunARPlaneAnchorRecord record{};
    record.identifier = anchor.identifier().c_str();
    record.transform = VorunARMatrixOf(anchor.transform());
    record.alignment = anchor.alignment();
    record.center[0] = anchor.center().x;
    record.center[1] = anchor.center().y;
    record.center[2] = anchor.center().z;
    record.extent[0] = anchor.extent().x;
    record.extent[1] = anchor.extent().y;
    record.extent[2] = anchor.extent().z;
    return record;
}

VorunARUserAnchorRecord VorunARUserAnchorRecordOf(const ARAnchor& anchor)
{
    VorunARUserAnchorRecord record{};
    record.identifier = anchor.identifier().c_str();
    record.transform = VorunARMatrixOf(anchor.transform());
    return record;
}

VorunARPlaneAnchorRecord VorunARPlaneAnchorRecordOfAnchor(const ARAnchor& anchor)
{
    return VorunARPlaneAnchorRecordOf(static_cast<const ARPlaneAnchor&>(anchor));
}
