#pragma once
// One UI element's drawable state: a mesh, materials (and pop materials drawn after the
// element's children), textures, a colour, a clip rectangle and a cull switch. Managed graphics
// fill it on every rebuild and nothing of it is stored in scene files. Each change is recorded
// as dirty bits and the renderer is entered in its canvas's dirty set, from which the canvas
// later takes the changed state. Main thread.
#include "Modules/UI/Canvas/CanvasBatchData.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector4.h"

class Material;
class Mesh;
class Texture;
class Transform;
class TypeRegistry;
struct SharedMeshData;

namespace UI
{
class Canvas;

class CanvasRenderer : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(CanvasRenderer)
  public:
    static constexpr PersistentTypeID kClassID = 222;
    static constexpr uint32_t kMaxSubMeshes = 8;

    // Dirty bits.
    enum : uint16_t
    {
        kDirtyCanvasBounds = 0x001,
        kDirtyTransform = 0x002,
        kDirtyLocalBounds = 0x004,
        kDirtyMaterials = 0x008,
        kDirtyClipping = 0x010,
        kDirtyMesh = 0x020,
        kDirtyColor = 0x040,
        kDirtyInheritedAlpha = 0x080,
        kDirtyInstructionMoved = 0x100,
        kDirtyCull = 0x200,
        kDirtyWhileInactive = 0x400,
        kDirtyRebuild = 0x800,
    };

    CanvasRenderer(MemLabelId label, ObjectCreationMode mode);
    ~CanvasRenderer() override;
    DECLARE_TRANSFER_FIELDS();

    static void InitializeClass();
    static void CleanupClass();
    // Consumes the pending changes of the three transform-change systems for all renderers:
    // re-parented renderers look for their canvas, reordered ones have it collect again, moved
    // ones mark themselves.
    static void ProcessTransformChanges();
    // The parent-system part of it alone.
    static void ProcessParentChanges();

    void OnCreatedOrLoaded(int32_t mode) override;
    void CheckConsistency() override;
    void Deactivate(int32_t deactivationMode) override;
    void CleanupOnMainThread() override;
    void OnBeforeDestroy() override;

    void SetColor(const ColorRGBAf& color);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetMesh(Mesh* mesh);
    const SharedMeshData* GetMeshData() const { return m_Mesh; }
    const MinMaxAABB& GetLocalBounds() const { return m_LocalBounds; }
    void SetMaterialCount(int32_t count);
    int32_t GetMaterialCount() const { return static_cast<int32_t>(m_Materials.size()); }
    void SetMaterial(Material* material, int32_t index);
    // Null for an index outside the array.
    Material* GetMaterial(int32_t index) const;
    void SetPopMaterialCount(int32_t count);
    int32_t GetPopMaterialCount() const { return static_cast<int32_t>(m_PopMaterials.size()); }
    void SetPopMaterial(Material* material, int32_t index);
    Material* GetPopMaterial(int32_t index) const;
    void SetTexture(Texture* texture);
    int32_t GetTextureID() const { return m_TextureID; }
    const Vector4f& GetTexelSize() const { return m_TexelSize; }
    bool IsAlphaOnlyTexture() const { return m_AlphaOnlyTexture != 0; }
    void SetAlphaTexture(Texture* texture);
    int32_t GetAlphaTextureID() const { return m_AlphaTextureID; }
    void EnableRectClipping(const Rectf& rect);
    void DisableRectClipping();
    bool IsClipping() const { return m_Clipping != 0; }
    const Rectf& GetClipRect() const { return m_ClipRect; }
    void SetHasPopInstruction(bool value);
    bool GetHasPopInstruction() const { return m_HasPopInstruction != 0; }
    void SetCull(bool cull);
    bool GetCull() const { return m_Cull != 0; }
    void Clear();
    // After consuming the pending transform changes: whether a bound or transform bit is pending.
    bool HasMoved();

    uint16_t GetDirtyBits() const { return m_DirtyBits; }
    void ClearDirtyBits() { m_DirtyBits = 0; }
    void MarkDirty(uint16_t bits);

    Canvas* GetCanvas() const { return m_Canvas; }
    // Leaves the old canvas's dirty set and resets the vertex and index contribution.
    void SetCanvas(Canvas* canvas);
    // Attaches to the first canvas on the game object or above; true when there is none.
    bool FindCanvas();
    void OnCanvasHierarchyChanged();
    void OnParentChanged();
    // The changes the three systems hold for this renderer's transform alone, taken out of them.
    void TakeOwnTransformChanges(Transform& transform);
    // A move of the transform: pixel-perfect screen canvases re-lay out the element.
    void OnMoved();
    // Attaches to the canvas and adds the main (or pop) instruction there; marks every state bit.
    void RegisterInstruction(Canvas& canvas, bool pop);
    // Copies the state the dirty bits name into the instructions; the bits become 0.
    void SyncInstructions();
    // -1 without a main instruction.
    int32_t GetAbsoluteDepth() const;
    const InstructionSlot& GetMainSlot() const { return m_MainSlot; }
    const InstructionSlot& GetPopSlot() const { return m_PopSlot; }
    int32_t GetVertexContribution() const { return m_VertexContribution; }
    int32_t GetIndexContribution() const { return m_IndexContribution; }

  private:
    template <typename TransferFunction> friend void TransferCanvasRendererLayout(CanvasRenderer&, TransferFunction&);

    void ReleaseMesh();
    void UpdateContribution();
    Canvas* GetInstructionCanvas() const;

    ColorRGBAf m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    SharedMeshData* m_Mesh = nullptr;
    MinMaxAABB m_LocalBounds;
    dynamic_array<InstanceID> m_Materials;
    dynamic_array<InstanceID> m_PopMaterials;
    int32_t m_TextureID = 0;
    int32_t m_AlphaTextureID = 0;
    Vector4f m_TexelSize{0.0f, 0.0f, 0.0f, 0.0f};
    uint8_t m_AlphaOnlyTexture = 0;
    uint8_t m_Cull = 0;
    uint8_t m_Clipping = 0;
    uint8_t m_HasPopInstruction = 0;
    uint16_t m_DirtyBits = 0;
    // Set on the first load or creation while active: the transform reports moves and reorders.
    uint8_t m_TransformInterest = 0;
    Rectf m_ClipRect{0.0f, 0.0f, 0.0f, 0.0f};
    Canvas* m_Canvas = nullptr;
    InstructionSlot m_MainSlot;
    InstructionSlot m_PopSlot;
    int32_t m_VertexContribution = 0;
    int32_t m_IndexContribution = 0;
};

// Sets rebuild flag 4 on each ancestor of the canvas, stopping after the first that already has
// instructions.
void RequestRecollectUpwards(Canvas& canvas);
} // namespace UI

void RegisterCanvasRendererClass(TypeRegistry& registry);
