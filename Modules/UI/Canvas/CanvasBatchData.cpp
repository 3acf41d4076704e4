/*
 * Keeps a canvas's instructions and the slots that name them in step with each other. Adding,
 * removing and clearing first wait for the canvas's batches, because an append may move the list a
 * running build reads. Removing leaves the instruction in its place without a mesh, so the indices
 * held by other slots stay right.
 */
#include "Modules/UI/Canvas/CanvasBatchData.h"

#include "Modules/UI/Canvas/Canvas.h"
#include "Runtime/Geometry/AABBTransform.h"
#include "Runtime/GfxDevice/SharedGfxData.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace UI
{
void CanvasInstruction::SetRectanglesFrom(const MinMaxAABB& bounds)
{
    const Vector3f& lo = bounds.GetMin();
    const Vector3f& hi = bounds.GetMax();
    // Negated maxima let one four-lane greater-than test cover both axes: for a from (0, 0) to (2,
    // 1) and b from (1, 0) to (3, 1), a's second (2, 1, 0, 0) exceeds b's first (1, 0, -3, -1) in
    // every lane, so they overlap.
    rectangles[0] = Vector4f(lo.x, lo.y, -hi.x, -hi.y);
    rectangles[1] = Vector4f(hi.x, hi.y, -lo.x, -lo.y);
}

void CanvasInstruction::UpdateCanvasBounds()
{
    const Vector3f& lo = localBounds.GetMin();
    const Vector3f& hi = localBounds.GetMax();
    // The bits are compared, so 0.0 and -0.0 take the general path.
    if (std::bit_cast<uint32_t>(lo.z) == std::bit_cast<uint32_t>(hi.z))
    {
        // Flat local bounds: the far four corners repeat the near four bit for bit and change
        // nothing, so only the near ones are transformed.
        MinMaxAABB bounds;
        for (int i = 0; i < 4; ++i)
            bounds.Encapsulate(matrix.MultiplyPoint3(Vector3f((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, lo.z)));
        canvasBounds = bounds;
    }
    else
        TransformMinMaxAABB(localBounds, matrix, canvasBounds);
    SetRectanglesFrom(canvasBounds);
    // A NaN z fails both comparisons and makes the instruction not flat.
    flat = std::fabs(canvasBounds.GetMin().z) <= 0.001f && std::fabs(canvasBounds.GetMax().z) <= 0.001f ? 1 : 0;
}

CanvasBatchData::~CanvasBatchData() { FreeInstructions(); }

void CanvasBatchData::AddInstruction(InstructionSlot& slot)
{
    m_Canvas.WaitForBatches();
    slot.batchData = this;
    slot.instructionIndex = static_cast<int32_t>(m_Instructions.size());
    // Markers take an instruction but no slot, so the two indices differ once a marker has been
    // added before this one.
    slot.slotIndex = static_cast<int32_t>(m_Slots.size());
    m_Instructions.push_back(CanvasInstruction());
    m_Instructions.back().instructionIndex = slot.instructionIndex;
    m_Slots.push_back(&slot);
    m_Canvas.SetRebuildFlags(Canvas::kRebuildBatches | Canvas::kRecollectInstructions);
}

CanvasInstruction& CanvasBatchData::AddMarker()
{
    m_Canvas.WaitForBatches();
    m_Instructions.push_back(CanvasInstruction());
    // The reference holds until the next append, which may move the list.
    CanvasInstruction& marker = m_Instructions.back();
    marker.instructionIndex = static_cast<int32_t>(m_Instructions.size() - 1);
    marker.nestedMarker = 1;
    return marker;
}

void CanvasBatchData::RemoveInstruction(InstructionSlot& slot)
{
    if (slot.batchData != this)
        return;
    m_Canvas.WaitForBatches();
    CanvasInstruction& instruction = m_Instructions[static_cast<size_t>(slot.instructionIndex)];
    if (instruction.mesh != nullptr)
        ReleaseSharedGfxData(instruction.mesh);
    instruction.mesh = nullptr;
    // Set to null rather than erased, which would shift the other slots' indices.
    m_Slots[static_cast<size_t>(slot.slotIndex)] = nullptr;
    slot = InstructionSlot();
    m_Canvas.SetRebuildFlags(Canvas::kRebuildBatches | Canvas::kRecollectInstructions);
}

void CanvasBatchData::ClearInstructions()
{
    m_Canvas.WaitForBatches();
    for (InstructionSlot* slot : m_Slots)
        if (slot != nullptr && slot->batchData == this)
            *slot = InstructionSlot();
    m_Slots.clear();
    for (CanvasInstruction& instruction : m_Instructions)
        if (instruction.mesh != nullptr)
            ReleaseSharedGfxData(instruction.mesh);
    m_Instructions.clear();
    m_VertexTotal = 0;
    m_IndexTotal = 0;
    m_Canvas.ClearRebuildFlags();
}

void CanvasBatchData::FreeInstructions()
{
    ClearInstructions();
    m_Slots.clear_dealloc();
    m_Instructions.clear_dealloc();
}
} // namespace UI
