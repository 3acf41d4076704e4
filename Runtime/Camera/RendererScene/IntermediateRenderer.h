#pragma once
// A renderer without a component: one material, a layer and an optional property block, living
// in an intermediate-renderer list until the list is cleared. Main thread.
#include "Runtime/Camera/RendererScene/BaseRenderer.h"

class ShaderPropertySheet;

class IntermediateRenderer : public BaseRenderer
{
  public:
    explicit IntermediateRenderer(uint32_t typeIndex) : BaseRenderer(typeIndex) {}
    // Drops the property block's reference.
    ~IntermediateRenderer() override;

    // The base part, the property block, no light probes, the one material; no draw callbacks
    // (a kind that draws sets them after this).
    int32_t FillRenderNode(RenderNodeQueue& queue) override;
    int32_t GetNodeUserValue() const override { return m_Layer; }
    int32_t GetLayer() const override { return m_Layer; }
    int32_t GetMaterialCount() const override { return 1; }
    InstanceID GetMaterial(int32_t) const override { return m_Material; }

    void SetMaterial(InstanceID material) { m_Material = material; }
    // Layers outside 0-31 become 0.
    void SetLayer(int32_t layer) { m_Layer = layer >= 0 && layer < 32 ? layer : 0; }
    // Takes a reference of the sheet (null: none) and drops the previous one's.
    void SetPropertyBlock(const ShaderPropertySheet* sheet);
    const ShaderPropertySheet* GetPropertyBlock() const { return m_PropertyBlock; }

  protected:
    // Matrix, transform type (the matrix's scale class) and world bounds from local bounds.
    void SetTransform(const Matrix4x4f& matrix, const AABB& localBounds);
    void SetFlagBits(uint32_t bits, uint32_t mask) { m_RendererFlags = (m_RendererFlags & ~mask) | (bits & mask); }

  private:
    InstanceID m_Material = kInstanceIDNone;
    int32_t m_Layer = 0;
    const ShaderPropertySheet* m_PropertyBlock = nullptr;
};
