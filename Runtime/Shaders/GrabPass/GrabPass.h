#pragma once
// Grab passes draw nothing: they copy what has been rendered so far into a temporary render
// texture that later passes sample. An unnamed grab copies at every use into a texture bound as
// "_GrabTexture"; a named one copies once per frame for the first object that uses it and every
// later use in the frame shares that copy. Render loops that know their grab passes ahead prepare
// them in a GrabTextureMap and copy at the pass's turn; otherwise the pass grabs directly. Every
// grab texture goes back to the pool when the camera has finished rendering. Main thread, or the
// one render job that draws a list with a grab pass.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/RenderTexture/RenderTextureDesc.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cstdint>
#include <map>
#include <memory>

class CameraState;
class RenderTexture;
namespace Qarn
{
class Pass;
}

// One prepared grab: the texture under the pass's name, where to copy and from which rectangle.
struct GrabRecord
{
    static constexpr uint8_t kUnnamed = 1;
    static constexpr uint8_t kCopied = 2;

    explicit GrabRecord(MemLabelId label) : sheet(label) {}

    ShaderPropertySheet sheet;
    // The resolved surface of a multisampled texture, else its colour surface.
    RenderSurfaceHandle colorSurface;
    RenderTextureDesc desc;
    RectInt rect;
    // kUnnamed, kCopied (copied, or shared from an earlier grab of the frame).
    uint8_t flags = 0;
};

// The grabs a render loop prepared, by texture-name id.
class GrabTextureMap
{
  public:
    explicit GrabTextureMap(MemLabelId label = MemLabelId(kMemTempAlloc)) : m_Label(label) {}

    MemLabelId GetLabel() const { return m_Label; }
    GrabRecord* Find(int32_t nameId);
    GrabRecord& Insert(int32_t nameId);
    bool IsEmpty() const { return m_Records.empty(); }
    size_t GetCount() const { return m_Records.size(); }

  private:
    MemLabelId m_Label;
    std::map<int32_t, std::unique_ptr<GrabRecord>> m_Records;
};

// The "_GrabTexture" name that unnamed grab passes use.
FastPropertyName GetGrabTextureName();

// A grab texture for the name (unnamed: a fresh one replacing the last unnamed grab). A named grab
// already taken this frame is answered as reused. A new texture is created, copied into from the
// current target when grabNow is set, and filtered bilinearly. Null when the pool has none.
RenderTexture* GetGrabTexture(const CameraState& camera, int32_t nameId, bool unnamed, bool grabNow, bool& reused);
// The grab step of a pass application without prepared grabs: nothing unless a camera renders.
void GrabPassDirect(FastPropertyName grabName, ShaderPassContext& context);
// Called by a render loop before drawing, once per grab pass it will draw. False when no texture
// can be had.
bool PrepareGrabPass(GrabTextureMap& grabs, const Qarn::Pass& pass, const CameraState& camera);
// The grab step of a pass application with prepared grabs.
void GrabPassPrepared(FastPropertyName grabName, ShaderPassContext& context, GrabTextureMap& grabs);
// Every grab texture of the frame back to the pool; called when a camera has finished rendering.
void ReleaseGrabTextures();
// Forgets the grab textures without returning them (start-up).
void ResetGrabTextures();

// Installs the grab step of pass applications and the release at the player's clean-up; called at
// start-up.
void InstallGrabPasses();
