#pragma once
// A canvas's draw instructions: one per renderer that belongs to it (two with a pop instruction)
// and one marker per nested canvas, in hierarchy order, each a copy of the state the renderer's
// dirty bits brought over. The batch build reads instructions only. Renderers hold slots that
// name their instructions. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Graphics/Mesh/VertexData/SubMesh.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

struct SharedMeshData;

namespace UI
{
class CanvasBatchData;

struct InstructionSlot
{
    CanvasBatchData* batchData = nullptr;
    int32_t instructionIndex = -1;
    int32_t slotIndex = -1;
    uint32_t absoluteDepth = UINT32_MAX;

    bool IsFilled() const { return batchData != nullptr; }
};

constexpr uint32_t kMaxInstructionSubMeshes = 8;

struct CanvasInstruction
{
    // What every build reads of every instruction comes first, on as few cache lines as can be.
    Matrix4x4f matrix = IdentityMatrix();
    MinMaxAABB localBounds;
    MinMaxAABB canvasBounds;
    // (min x, min y, -max x, -max y) and (max x, max y, -min x, -min y) of the canvas bounds: a
    // overlaps b when every lane of a's second is greater than the same lane of b's first.
    Vector4f rectangles[2] = {Vector4f(0.0f, 0.0f, 0.0f, 0.0f), Vector4f(0.0f, 0.0f, 0.0f, 0.0f)};
    ColorRGBAf color{1.0f, 1.0f, 1.0f, 1.0f};
    float alpha = 1.0f;
    // Holds one reference while set.
    SharedMeshData* mesh = nullptr;
    int32_t drawCount = 0;
    int32_t textureID = 0;
    int32_t instructionIndex = 0;
    uint8_t alphaOnlyTexture = 0;
    uint8_t clipping = 0;
    uint8_t nestedMarker = 0;
    uint8_t flat = 1;
    uint8_t cull = 0;
    int32_t materials[kMaxInstructionSubMeshes] = {};
    SubMesh subMeshes[kMaxInstructionSubMeshes] = {};
    int32_t alphaTextureID = 0;
    Vector4f texelSize{0.0f, 0.0f, 0.0f, 0.0f};
    Rectf clipRect{0.0f, 0.0f, 0.0f, 0.0f};

    static Matrix4x4f IdentityMatrix()
    {
        Matrix4x4f m;
        m.SetIdentity();
        return m;
    }
    // Canvas bounds, rectangle pair and flat flag from the local bounds through the matrix.
    void UpdateCanvasBounds();
    void SetRectanglesFrom(const MinMaxAABB& bounds);
};

class CanvasBatchData
{
  public:
    explicit CanvasBatchData(class Canvas& canvas) : m_Canvas(canvas) {}
    ~CanvasBatchData();
    CanvasBatchData(const CanvasBatchData&) = delete;
    CanvasBatchData& operator=(const CanvasBatchData&) = delete;

    Canvas& GetCanvas() const { return m_Canvas; }
    // Fills the slot with a fresh instruction at the end; asks for a rebuild and a collection.
    void AddInstruction(InstructionSlot& slot);
    // Empties a filled slot and releases its instruction's mesh; the instruction stays until the
    // next collection.
    void RemoveInstruction(InstructionSlot& slot);
    // Empties every slot still naming this data, releases every mesh and drops the lists (they keep
    // their memory); totals and rebuild flags become 0.
    void ClearInstructions();
    // The same, and the lists give back their memory.
    void FreeInstructions();
    // Appends a nested-canvas marker at the end.
    CanvasInstruction& AddMarker();

    dynamic_array<CanvasInstruction>& GetInstructions() { return m_Instructions; }
    const dynamic_array<CanvasInstruction>& GetInstructions() const { return m_Instructions; }
    const dynamic_array<InstructionSlot*>& GetSlots() const { return m_Slots; }
    uint32_t& VertexTotal() { return m_VertexTotal; }
    uint32_t& IndexTotal() { return m_IndexTotal; }

  private:
    Canvas& m_Canvas;
    dynamic_array<InstructionSlot*> m_Slots;
    dynamic_array<CanvasInstruction> m_Instructions;
    uint32_t m_VertexTotal = 0;
    uint32_t m_IndexTotal = 0;
};
} // namespace UI
