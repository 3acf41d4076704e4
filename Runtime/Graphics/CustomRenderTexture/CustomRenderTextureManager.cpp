/*
 * Drives material-produced render textures through one step per frame, called from a player loop
 * slot that the registration object installs. UpdateFrame first settles dependencies, then brings
 * each texture's zone arrays and second buffer up to date, then runs initialisations, requested
 * updates and periodic updates in that order, so an update draws over initialised content. The
 * request lists last for one step, while the texture and periodic lists persist until
 * RemoveTexture. Textures are held as bare pointers but refer to materials and to each other by
 * instance id, resolved at each use. A device set-up callback rebuilds the shared resources and
 * queues the content again.
 */
#include "Runtime/Graphics/CustomRenderTexture/CustomRenderTextureManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/CustomRenderTexture/CustomRenderTexture.h"
#include "Runtime/Graphics/ImageFilters/ImageFilters.h"
#include "Runtime/Graphics/Texture/CopyTexture.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Misc/PlayerLoop/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace
{
// Set by the start-up callback below and null again after clean-up, so both callbacks test it
// before use.
CustomRenderTextureManager* g_CustomRenderTextureManager = nullptr;

// Values compared with GetDimension(). A flat texture is tested against a literal 2 in DrawUpdate
// and otherwise falls through as one slice.
constexpr int32_t kDimension3D = 3;
constexpr int32_t kDimensionCube = 4;
constexpr int32_t kCubeFaceCount = 6;
// The depth state of zone draws: no depth write, compare always.
constexpr uint8_t kCompareAlways = 8;
// Hide and don't save, not editable.
constexpr int32_t kResourceHideFlags = 61;
constexpr uint32_t kClearColor = 1;

// Passes force as false, so a second call with the same frame count does nothing.
void UpdateCustomRenderTextures()
{
    if (g_CustomRenderTextureManager == nullptr || !IsRenderingEnabledThisFrame())
        return;
    // This accessor's result is tested for null and for a valid state because the step creates
    // textures and draws.
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device != nullptr && device->IsValidState())
        g_CustomRenderTextureManager->Update(false);
}

// A device made or recovered from a lost context: the textures' GPU contents are made again.
void ResetCustomRenderTextures()
{
    if (g_CustomRenderTextureManager != nullptr)
        g_CustomRenderTextureManager->Reset();
}

// Start-up can run twice without harm: the manager is made only if absent and the set-up callback
// registered only once. Clean-up takes both callbacks out before deleting the manager, so neither
// can be reached while it is being destroyed.
RegisterRuntimeInitializeAndCleanup g_CustomRenderTextureManagerRegistration(
    [](void*)
    {
        if (g_CustomRenderTextureManager == nullptr)
            g_CustomRenderTextureManager = VORUN_NEW(CustomRenderTextureManager, kMemRenderer)();
        GetPlayerLoopCallbacks().updateFunctions[kPostLateUpdateUpdateCustomRenderTextures] =
            &UpdateCustomRenderTextures;
        FixedCallbackList<>& setUp = GfxDeviceCallbackLists::Get().setUp;
        if (!setUp.IsRegistered(&ResetCustomRenderTextures))
            setUp.Register(&ResetCustomRenderTextures);
    },
    [](void*)
    {
        GfxDeviceCallbackLists::Get().setUp.Unregister(&ResetCustomRenderTextures);
        GetPlayerLoopCallbacks().updateFunctions[kPostLateUpdateUpdateCustomRenderTextures] = nullptr;
        if (g_CustomRenderTextureManager != nullptr)
            VORUN_DELETE(g_CustomRenderTextureManager, kMemRenderer);
        g_CustomRenderTextureManager = nullptr;
    });

// Null for the none id, for an id that no longer resolves and for an object of another class, so
// callers need only one test.
CustomRenderTexture* ResolveCustomRenderTexture(InstanceID id)
{
    Object* object = id != kInstanceIDNone ? ResolvePPtr(id) : nullptr;
    return object != nullptr && object->Is(CustomRenderTexture::GetClassType())
               ? static_cast<CustomRenderTexture*>(object)
               : nullptr;
}

Material* ResolveMaterial(InstanceID id)
{
    Object* object = id != kInstanceIDNone ? ResolvePPtr(id) : nullptr;
    return object != nullptr && object->Is(Material::GetClassType()) ? static_cast<Material*>(object) : nullptr;
}

// Records the link on both sides: what the reader reads, and who reads the other texture. A
// texture reading itself is left out, since it would otherwise count as its own predecessor in the
// sort. The members are sets, so reading one texture through several properties gives one link.
void AddDependency(CustomRenderTexture& reader, InstanceID read)
{
    CustomRenderTexture* other = ResolveCustomRenderTexture(read);
    if (other == nullptr || other == &reader)
        return;
    reader.m_Dependencies.insert(other->GetInstanceID());
    other->m_Dependents.insert(reader.GetInstanceID());
}

// Offers each texture property the material has saved; AddDependency drops those that are not
// custom render textures.
void AddMaterialDependencies(CustomRenderTexture& reader, Material* material)
{
    if (material == nullptr)
        return;
    for (const auto& [name, environment] : material->GetSavedProperties().m_TexEnvs)
        AddDependency(reader, environment.m_Texture);
}

// Six for a cube map, the depth for a volume, one for anything else. A volume of depth 0 gives 0,
// which InitializeList skips.
int32_t SliceCount(const CustomRenderTexture& texture)
{
    if (texture.GetDimension() == kDimensionCube)
        return kCubeFaceCount;
    if (texture.GetDimension() == kDimension3D)
        return texture.GetVolumeDepth();
    return 1;
}

// The target of one slice: the face of a cube map, the slice of a volume.
void MakeCurrent(RenderTexture& target, const CustomRenderTexture& texture, int32_t slice)
{
    // A cube slice goes in as the face with depth slice 0, any other slice as the depth slice with
    // face -1. Slice 3 becomes (3, 0) for a cube map and (-1, 3) for a volume.
    const bool cube = texture.GetDimension() == kDimensionCube;
    RenderTexture::SetActive(&target, 0, cube ? slice : -1, cube ? 0 : slice, 0);
}

// The longest chain of dependencies below the texture; a cycle counts once.
int32_t DependencyDepth(const CustomRenderTexture& texture, std::map<const CustomRenderTexture*, int32_t>& depths)
{
    // The 0 entered before the recursion is what ends a cycle: coming back to this texture finds
    // the entry and returns it. If A and B read each other and the walk starts at A, B gets 0 + 1
    // = 1 and A gets 1 + 1 = 2. The shared map also spares textures already measured.
    auto [entry, inserted] = depths.emplace(&texture, 0);
    if (!inserted)
        return entry->second;
    int32_t depth = 0;
    for (InstanceID id : texture.m_Dependencies)
    {
        // An id that no longer resolves adds nothing to the depth.
        if (const CustomRenderTexture* other = ResolveCustomRenderTexture(id))
            depth = std::max(depth, DependencyDepth(*other, depths) + 1);
    }
    depths[&texture] = depth;
    return depth;
}
} // namespace

// The names are the shader properties that initialisation and update materials receive, so a
// shader has to declare them with exactly this spelling.
CustomRenderTextureManager::CustomRenderTextureManager()
    : m_Textures(kMemDynamicArray), m_InitializationRequested(kMemDynamicArray),
      m_SecondInitialization(kMemDynamicArray), m_Periodic(kMemDynamicArray),
      m_UpdateRequested(kMemDynamicArray), m_PendingRefresh{dynamic_array<CustomRenderTexture*>(kMemDynamicArray),
                                                            dynamic_array<CustomRenderTexture*>(kMemDynamicArray)},
      m_CentersName("CustomRenderTextureCenters"), m_SizesAndRotationsName("CustomRenderTextureSizesAndRotations"),
      m_PrimitiveIDsName("CustomRenderTexturePrimitiveIDs"), m_ParametersName("CustomRenderTextureParameters"),
      m_InfoName("_CustomRenderTextureInfo"), m_SelfTexture2DName("_SelfTexture2D"),
      m_SelfTexture3DName("_SelfTexture3D"), m_SelfTextureCubeName("_SelfTextureCube")
{
}

// The lists do not own their textures, so none is deleted here.
CustomRenderTextureManager::~CustomRenderTextureManager() = default;

// Adding a texture twice has no effect. The modes are read here to choose the lists, so they have
// to be set before the call: a later change of m_UpdateMode does not move the texture into or out
// of the periodic list.
void CustomRenderTextureManager::AddTexture(CustomRenderTexture& texture)
{
    if (std::find(m_Textures.begin(), m_Textures.end(), &texture) != m_Textures.end())
        return;
    m_Textures.push_back(&texture);
    if (texture.m_UpdateMode == CustomRenderTexture::kUpdatePeriodic)
    {
        m_Periodic.push_back(&texture);
        m_NeedsSort = true;
    }
    else
    {
        m_UpdateRequested.push_back(&texture);
    }
    if (texture.m_InitializationMode != CustomRenderTexture::kInitializationOnDemand)
        m_InitializationRequested.push_back(&texture);
    QueueDependencyRefresh(texture);
}

// Removes every occurrence and keeps the order of the rest; the request lists may hold a texture
// more than once.
void CustomRenderTextureManager::Remove(dynamic_array<CustomRenderTexture*>& list, const CustomRenderTexture& texture)
{
    list.erase(std::remove(list.begin(), list.end(), &texture), list.end());
}

void CustomRenderTextureManager::RemoveTexture(CustomRenderTexture& texture)
{
    // Each list is cleared of the texture, both refresh lists included, because a pointer left in
    // one would be followed at the next step. This has to happen before the texture is destroyed.
    for (dynamic_array<CustomRenderTexture*>* list :
         {&m_Textures, &m_InitializationRequested, &m_SecondInitialization, &m_Periodic, &m_UpdateRequested,
          &m_PendingRefresh[0], &m_PendingRefresh[1]})
        Remove(*list, texture);
}

// Requests are not merged: a texture queued twice is initialised twice in the next step.
void CustomRenderTextureManager::RequestInitialization(CustomRenderTexture& texture)
{
    m_InitializationRequested.push_back(&texture);
}

// A periodic texture queued here is still held to its period: UpdateList passes over it if the
// period has not elapsed, and the request is then dropped with the list.
void CustomRenderTextureManager::RequestUpdate(CustomRenderTexture& texture) { m_UpdateRequested.push_back(&texture); }

void CustomRenderTextureManager::QueueDependencyRefresh(CustomRenderTexture& texture)
{
    m_PendingRefresh[m_PendingRefreshIndex].push_back(&texture);
}

void CustomRenderTextureManager::Update(bool force)
{
    // Without a time manager the step runs as frame 0 with no time passing, so after the first
    // call only forced ones do anything.
    const TimeManager* time = GetTimeManagerIfExists();
    UpdateFrame(time != nullptr ? time->GetFrameCount() : 0, time != nullptr ? time->GetDeltaTime() : 0.0f, force);
}

void CustomRenderTextureManager::UpdateFrame(int32_t frameCount, float deltaTime, bool force)
{
    // m_LastFrame starts at -1, so the first step with frame count 0 still runs.
    if (frameCount == m_LastFrame && !force)
        return;
    m_LastFrame = frameCount;
    if (!m_ResourcesCreated)
        CreateResources();
    // Refreshing may queue more refreshes: they land in the other list and run in the next round.
    do
    {
        // The list is moved out and replaced by an empty one before the index flips between 0 and
        // 1. A texture queued during the loop therefore cannot grow the list being walked, and the
        // loop condition looks at the list that received it.
        dynamic_array<CustomRenderTexture*> pending(std::move(m_PendingRefresh[m_PendingRefreshIndex]));
        m_PendingRefresh[m_PendingRefreshIndex] = dynamic_array<CustomRenderTexture*>(kMemDynamicArray);
        m_PendingRefreshIndex ^= 1;
        for (CustomRenderTexture* texture : pending)
            RefreshDependencies(*texture);
    } while (!m_PendingRefresh[m_PendingRefreshIndex].empty());

    // Every texture is prepared before any is drawn, because drawing one may sample another. Time
    // is added here for all of them, though only periodic textures compare it with a period.
    for (CustomRenderTexture* texture : m_Textures)
    {
        texture->m_ElapsedSinceUpdate += deltaTime;
        EnsureRenderTextureIsCreated(texture);
        if (texture->m_ZonesChanged)
            texture->BuildZoneArrays();
        texture->UpdateSecondBuffer();
        Material* update = ResolveMaterial(texture->m_UpdateMaterial);
        Material* initialization = texture->m_InitializationSource == CustomRenderTexture::kInitializationSourceMaterial
                                       ? ResolveMaterial(texture->m_InitializationMaterial)
                                       : nullptr;
        // A missing material counts as CRC 0, the initial stored value, so a texture without a
        // material does not look changed. One just refreshed in the rounds above already holds the
        // current CRCs, so adding it does not queue it a second time here.
        const bool updateChanged = (update != nullptr ? update->ComputeCRC() : 0) != texture->m_UpdateMaterialCRC;
        const bool initializationChanged =
            texture->m_InitializationSource == CustomRenderTexture::kInitializationSourceMaterial &&
            (initialization != nullptr ? initialization->ComputeCRC() : 0) != texture->m_InitializationMaterialCRC;
        if (updateChanged || initializationChanged)
        {
            // Stores the new CRCs and rereads the links, as a changed material may sample other
            // textures. A change to either material queues an update and not a new initialisation;
            // a periodic texture waits for its period instead.
            RefreshDependencies(*texture);
            if (texture->m_UpdateMode != CustomRenderTexture::kUpdatePeriodic)
                m_UpdateRequested.push_back(texture);
        }
    }
    InitializeList(m_InitializationRequested);
    InitializeList(m_SecondInitialization);
    // The requested list is filled anew for each step, so it is always sorted. The periodic list
    // keeps its sorted order between steps and needs sorting again only after a texture joined or
    // dependencies were refreshed.
    UpdateList(m_UpdateRequested, true);
    UpdateList(m_Periodic, m_NeedsSort);
    m_UpdateRequested.clear();
    m_InitializationRequested.clear();
    m_NeedsSort = false;
}

// Needs a working device, since CreateResources asks it for the depth state. Periodic textures are
// not queued for an update because they are still in their own list.
void CustomRenderTextureManager::Reset()
{
    ReleaseResources();
    CreateResources();
    // Sets all 16 entries of each array up front, whereas DrawUpdate sets only as many as a batch
    // has zones.
    const Vector4f zeros[CustomRenderTexture::kMaxZonesPerBatch] = {};
    const float zeroIDs[CustomRenderTexture::kMaxZonesPerBatch] = {};
    for (CustomRenderTexture* texture : m_Textures)
    {
        if (Material* update = ResolveMaterial(texture->m_UpdateMaterial))
        {
            update->SetVectorArray(m_CentersName, zeros, CustomRenderTexture::kMaxZonesPerBatch);
            update->SetVectorArray(m_SizesAndRotationsName, zeros, CustomRenderTexture::kMaxZonesPerBatch);
            update->SetFloatArray(m_PrimitiveIDsName, zeroIDs, CustomRenderTexture::kMaxZonesPerBatch);
        }
        if (texture->m_InitializationMode != CustomRenderTexture::kInitializationOnDemand)
            m_InitializationRequested.push_back(texture);
        if (texture->m_UpdateMode != CustomRenderTexture::kUpdatePeriodic)
            m_UpdateRequested.push_back(texture);
    }
}

// Makes only what is still null. Without the script mapper or the blit shader the blit material
// stays null, yet the resources count as created, so the next attempt comes with Reset and not
// with the next frame.
void CustomRenderTextureManager::CreateResources()
{
    ScriptMapper* mapper = GetScriptMapper();
    Shader* blit = mapper != nullptr ? mapper->FindShader(EngineString("Hidden/BlitCopy")) : nullptr;
    if (m_BlitMaterial == nullptr && blit != nullptr)
        m_BlitMaterial = Material::CreateMaterial(blit, kResourceHideFlags);
    if (m_DepthState == nullptr)
        m_DepthState = GetGfxDevice().CreateDepthState(GfxDepthState{0, kCompareAlways});
    m_ResourcesCreated = true;
}

// Clearing the pointers is what makes CreateResources build new objects, as it keeps any that are
// not null.
void CustomRenderTextureManager::ReleaseResources()
{
    m_BlitMaterial = nullptr;
    m_DepthState = nullptr;
    m_ResourcesCreated = false;
}

void CustomRenderTextureManager::RefreshDependencies(CustomRenderTexture& texture)
{
    Material* update = ResolveMaterial(texture.m_UpdateMaterial);
    const bool fromMaterial = texture.m_InitializationSource == CustomRenderTexture::kInitializationSourceMaterial;
    Material* initialization = fromMaterial ? ResolveMaterial(texture.m_InitializationMaterial) : nullptr;
    // UpdateFrame compares against these values, so they have to be stored together with the links
    // read from the same materials.
    texture.m_UpdateMaterialCRC = update != nullptr ? update->ComputeCRC() : 0;
    if (fromMaterial)
        texture.m_InitializationMaterialCRC = initialization != nullptr ? initialization->ComputeCRC() : 0;
    // The back links are removed through the old dependency set, so this has to come before the
    // set is cleared; afterwards nothing would tell which textures still list this one as a
    // reader.
    for (InstanceID id : texture.m_Dependencies)
    {
        if (CustomRenderTexture* other = ResolveCustomRenderTexture(id))
            other->m_Dependents.erase(texture.GetInstanceID());
    }
    texture.m_Dependencies.clear();
    // The initialisation texture is linked whatever the source is, the initialisation material
    // only when it is the source, as the pointer is null otherwise.
    AddDependency(texture, texture.m_InitializationTexture);
    AddMaterialDependencies(texture, update);
    AddMaterialDependencies(texture, initialization);
    m_NeedsSort = true;
}

void CustomRenderTextureManager::InitializeList(const dynamic_array<CustomRenderTexture*>& textures)
{
    RenderTexture* previous = RenderTexture::GetActive(0);
    bool restore = false;
    for (CustomRenderTexture* texture : textures)
    {
        const int32_t slices = SliceCount(*texture);
        if (slices < 1)
            continue;
        // With double buffering both buffers get the same initial content. The second one needs it
        // because UpdateList copies it over the texture before the first update.
        const bool doubled = texture->m_DoubleBuffered && texture->m_SecondBuffer != nullptr;
        restore = restore || doubled;
        for (int32_t slice = 0; slice < slices; ++slice)
        {
            RenderTexture& target = doubled ? *texture->m_SecondBuffer : *texture;
            MakeCurrent(target, *texture, slice);
            DrawInitialization(*texture, target, slice);
            if (doubled)
            {
                MakeCurrent(*texture, *texture, slice);
                DrawInitialization(*texture, *texture, slice);
            }
        }
    }
    if (restore)
        RenderTexture::SetActive(previous, 0, -1, 0, 0);
}

// Expects the target slice to be current already, as InitializeList arranges. The blits are given
// the target, face and slice themselves, but the final clear acts on whatever is current.
void CustomRenderTextureManager::DrawInitialization(CustomRenderTexture& texture, RenderTexture& target, int32_t slice)
{
    const bool cube = texture.GetDimension() == kDimensionCube;
    const int32_t face = cube ? slice : -1;
    const int32_t depthSlice = cube ? 0 : slice;
    // At least 1, to keep the division below from dividing by zero. The parameters hold a
    // pixel-space flag, the slice position and a volume flag: slice 2 of a volume of depth 8 with
    // zones not in pixels gives (0, 0.25, 1, 0).
    const float depth = float(std::max(texture.GetVolumeDepth(), 1));
    const Vector4f parameters(texture.m_UpdateZoneSpace == CustomRenderTexture::kZoneSpacePixels ? 1.0f : 0.0f,
                              float(slice) / depth, texture.GetDimension() == kDimension3D ? 1.0f : 0.0f, 0.0f);
    const Vector4f info(float(texture.GetWidth()), float(texture.GetHeight()), float(texture.GetVolumeDepth()),
                        float(slice));
    ShaderPassContext* context = GetGlobalShaderPassContextPtr();
    Material* material = ResolveMaterial(texture.m_InitializationMaterial);
    Object* source = ResolvePPtr(texture.m_InitializationTexture);
    // A material source whose material is missing does not fall back to the initialisation
    // texture: the next condition excludes that source too, so the target is cleared to the
    // initialisation colour.
    if (texture.m_InitializationSource == CustomRenderTexture::kInitializationSourceMaterial && material != nullptr)
    {
        material->SetVector(m_ParametersName, parameters);
        material->SetVector(m_InfoName, info);
        if (context != nullptr)
            ImageFilters::BlitWithMaterial(*context, nullptr, &target, depthSlice, *material, 0,
                                           ImageFilters::kBlitSetTarget, face, Vector2f(1.0f, 1.0f),
                                           Vector2f(0.0f, 0.0f));
        return;
    }
    if (texture.m_InitializationSource != CustomRenderTexture::kInitializationSourceMaterial && source != nullptr &&
        source->Is(Texture::GetClassType()))
    {
        // Without the blit material or a pass context the slice keeps the content it had; it is
        // not cleared.
        if (m_BlitMaterial == nullptr || context == nullptr)
            return;
        static const FastPropertyName s_Color("_Color");
        static const FastPropertyName s_MainTex("_MainTex");
        m_BlitMaterial->SetColor(s_Color, texture.m_InitializationColor);
        m_BlitMaterial->SetTexture(s_MainTex, source->GetInstanceID());
        ImageFilters::BlitWithMaterial(*context, static_cast<Texture*>(source), &target, depthSlice, *m_BlitMaterial,
                                       -1, ImageFilters::kBlitSetTarget, face, Vector2f(1.0f, 1.0f),
                                       Vector2f(0.0f, 0.0f));
        return;
    }
    GetGfxDevice().Clear(kClearColor, texture.m_InitializationColor, 1.0f, 0);
}

// Sorts the caller's list in place, which is how the periodic list keeps its order for later
// steps.
void CustomRenderTextureManager::UpdateList(dynamic_array<CustomRenderTexture*>& textures, bool sort)
{
    if (sort)
        SortByDependencies(textures);
    RenderTexture* previous = RenderTexture::GetActive(0);
    bool drew = false;
    for (CustomRenderTexture* texture : textures)
    {
        // A texture passed over keeps its elapsed time. With a period of 0.5 and steps of 0.2 it
        // waits at 0.2 and 0.4 and draws at 0.6; the time then restarts from 0, not from the 0.1
        // left over. A period of 0 draws at every step.
        if (texture->m_UpdateMode == CustomRenderTexture::kUpdatePeriodic &&
            texture->m_UpdatePeriod > texture->m_ElapsedSinceUpdate)
            continue;
        texture->m_ElapsedSinceUpdate = 0.0f;
        const bool doubled = texture->m_DoubleBuffered && texture->m_SecondBuffer != nullptr;
        // Brings the previous result into the texture, which the shader samples as itself while
        // the new content is drawn into the second buffer. Reading and drawing thus use different
        // textures.
        if (doubled)
            CopyTexture(texture->m_SecondBuffer, texture);
        int32_t first = 0;
        int32_t end = 1;
        if (texture->GetDimension() == kDimensionCube)
        {
            end = kCubeFaceCount;
        }
        else if (texture->GetDimension() == kDimension3D)
        {
            // The covered range starts at the lowest zone start.
            const bool pixels = texture->m_UpdateZoneSpace == CustomRenderTexture::kZoneSpacePixels;
            // Zones in pixels already count in slices, others are fractions of the depth. With
            // depth 16, a centre of 0.5 and a size of 0.25 give a start of (0.5 - 0.125) * 16 = 6
            // and an end of 10, so slices 6 to 9 are drawn.
            const float scale = pixels ? 1.0f : float(texture->GetVolumeDepth());
            // Without zones the upper bound stays 0 and no slice is drawn. Several zones give one
            // range from the lowest start to the highest end, including any gap between them.
            float low = std::numeric_limits<float>::max();
            float high = 0.0f;
            for (size_t z = 0; z < texture->m_ZoneCenters.size(); ++z)
            {
                const float start =
                    (texture->m_ZoneCenters[z].z - texture->m_ZoneSizesAndRotations[z].z * 0.5f) * scale;
                low = std::min(low, start);
                high = std::max(high, start + texture->m_ZoneSizesAndRotations[z].z * scale);
            }
            // Rounding outwards takes in slices covered only in part: 2.5 to 3.5 draws slices 2
            // and 3. The limits keep zones reaching outside the volume from addressing slices it
            // does not have.
            first = std::max(0, SaturatingTruncate(std::floor(low)));
            end = std::min(texture->GetVolumeDepth(), SaturatingTruncate(std::ceil(high)));
        }
        for (int32_t slice = first; slice < end; ++slice)
        {
            // Bit n stands for face n: a mask of 0x05 updates faces 0 and 2, and the default 0x3F
            // all six.
            if (texture->GetDimension() == kDimensionCube && (texture->m_CubemapFaceMask & (1 << slice)) == 0)
                continue;
            MakeCurrent(doubled ? *texture->m_SecondBuffer : *texture, *texture, slice);
            DrawUpdate(*texture, slice);
            drew = true;
        }
        // Counts passes through this loop, even when the mask, the zones or a missing material
        // left nothing to draw.
        ++texture->m_UpdateCount;
    }
    if (drew)
        RenderTexture::SetActive(previous, 0, -1, 0, 0);
}

void CustomRenderTextureManager::DrawUpdate(CustomRenderTexture& texture, int32_t slice)
{
    Material* material = ResolveMaterial(texture.m_UpdateMaterial);
    // Without an update material the slice keeps its content.
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    device.SetViewport(RectInt(0, 0, texture.GetWidth(), texture.GetHeight()));
    const float depth = float(std::max(texture.GetVolumeDepth(), 1));
    material->SetVector(m_InfoName, Vector4f(float(texture.GetWidth()), float(texture.GetHeight()),
                                             float(texture.GetVolumeDepth()), float(slice)));
    material->SetVector(m_ParametersName,
                        Vector4f(texture.m_UpdateZoneSpace == CustomRenderTexture::kZoneSpacePixels ? 1.0f : 0.0f,
                                 float(slice) / depth, texture.GetDimension() == kDimension3D ? 1.0f : 0.0f, 0.0f));
    const InstanceID self = texture.GetInstanceID();
    const bool doubled = texture.m_DoubleBuffered;
    // Only the property matching the dimension gets the texture, and only with double buffering;
    // otherwise the texture is itself the target being drawn. The others are set to none
    // explicitly, because a material shared between textures would still hold the one bound for an
    // earlier draw.
    material->SetTexture(m_SelfTexture2DName, doubled && texture.GetDimension() == 2 ? self : kInstanceIDNone);
    material->SetTexture(m_SelfTexture3DName,
                         doubled && texture.GetDimension() == kDimension3D ? self : kInstanceIDNone);
    material->SetTexture(m_SelfTextureCubeName,
                         doubled && texture.GetDimension() == kDimensionCube ? self : kInstanceIDNone);
    device.SetDepthState(m_DepthState);
    ShaderPassContext* context = GetGlobalShaderPassContextPtr();
    // Index of the current batch's first zone. Batches take consecutive runs of the zone arrays:
    // with batches of 16 and 4 zones, the first uses entries 0 to 15 and the second 16 to 19.
    size_t zone = 0;
    for (size_t i = 0; i < texture.m_Batches.size(); ++i)
    {
        const CustomRenderTextureBatch& batch = texture.m_Batches[i];
        // Stops before a batch that would read past the centres. The size and primitive id arrays
        // are not tested, so all three must have the same length.
        if (zone + size_t(batch.zoneCount) > texture.m_ZoneCenters.size())
            break;
        // Lets this batch sample what the earlier ones drew. The first batch needs no copy here
        // because UpdateList made one before the slices.
        if (i > 0 && batch.swapBeforeDrawing && doubled && texture.m_SecondBuffer != nullptr)
            CopyTexture(texture.m_SecondBuffer, &texture);
        material->SetVectorArray(m_CentersName, &texture.m_ZoneCenters[zone], batch.zoneCount);
        material->SetVectorArray(m_SizesAndRotationsName, &texture.m_ZoneSizesAndRotations[zone], batch.zoneCount);
        material->SetFloatArray(m_PrimitiveIDsName, &texture.m_ZonePrimitiveIDs[zone], batch.zoneCount);
        if (context != nullptr)
            material->SetPass(batch.pass == -1 ? texture.m_ShaderPass : batch.pass, *context, 0);
        // Six vertices make two triangles for each zone, so 3 zones draw 18. No vertex data is
        // bound; the shader has to place the corners from the vertex index and the zone arrays.
        device.DrawNullGeometry(kPrimitiveTriangles, 6 * batch.zoneCount, 1);
        zone += size_t(batch.zoneCount);
    }
}

// A texture's depth is greater than that of each one it reads, cycles aside, so ascending depth
// puts sources first: if C reads B and B reads A, the depths 2, 1 and 0 give the order A, B, C.
void CustomRenderTextureManager::SortByDependencies(dynamic_array<CustomRenderTexture*>& textures)
{
    std::map<const CustomRenderTexture*, int32_t> depths;
    for (CustomRenderTexture* texture : textures)
        DependencyDepth(*texture, depths);
    // The stable sort keeps textures of equal depth in the order they were queued. Each one was
    // measured above, so the lookups in the comparison find an entry and do not insert any.
    std::stable_sort(textures.begin(), textures.end(),
                     [&depths](const CustomRenderTexture* a, const CustomRenderTexture* b)
                     { return depths[a] < depths[b]; });
}

CustomRenderTextureManager* GetCustomRenderTextureManager() { return g_CustomRenderTextureManager; }
