/*
 * Turns LOD groups into flat records, and for a given camera turns the records into one mask byte
 * and one fade each. Adding or refreshing a group fills its record with relative sizes and fade
 * words; UpdateLODGroups then follows transform changes and has to run before the masks are
 * calculated. CalculateLODMasks finds or makes the camera's state and compares a distance in
 * relative-size units with each record. A record's index stays fixed while its group is registered
 * and also indexes the camera arrays. The previous mask and fade are input too, as animated
 * cross-fades continue from them.
 */
#include "Runtime/Graphics/LOD/LODGroupManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/Graphics/LOD/CalculateLODFade.h"
#include "Runtime/Graphics/LOD/LODGroupDefinition.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace
{
LODGroupManager* g_LODGroupManager = nullptr;
HandleAllocator* g_LODManagerAllocator = nullptr;

// After the transform change dispatch (-2), before any scene loads.
RegisterRuntimeInitializeAndCleanup g_LODGroupManagerLifetime([](void*) { LODGroupManager::Create(); },
                                                              [](void*) { LODGroupManager::Destroy(); }, -1);

constexpr uint32_t kChangeKindsReferencePoint = kChangeWorldPosition | kChangeWorldRotation;
constexpr uint32_t kChangeKindsWorldSize = kChangeWorldScale;

Transform* TransformAt(const TransformAccess& access) { return access.hierarchy->transforms[access.index]; }

// Does nothing without a dispatch, for an unregistered system (-1) or for a transform outside a
// hierarchy, so callers need not check.
void SetTransformWatched(Transform& transform, int32_t system, bool watched)
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr();
    if (dispatch == nullptr || system < 0 || !transform.HasHierarchy())
        return;
    const TransformAccess access = transform.GetTransformAccess();
    dispatch->SetSystemInterested(*access.hierarchy, access.index, system, watched);
}

// The special fade words have the top bit set, the sign bit of a float, so a stored width cannot
// be mistaken for one: 2.0f is 0x40000000.
bool IsPositiveFloatWord(uint32_t word) { return word != 0 && (word & 0x80000000u) == 0; }
} // namespace

LODGroupManager* GetLODGroupManager() { return g_LODGroupManager; }

// Made on first use, so a manager constructed on its own also gets an index.
HandleAllocator& GetLODManagerAllocator()
{
    if (g_LODManagerAllocator == nullptr)
        g_LODManagerAllocator = VORUN_NEW(HandleAllocator, kMemRenderer)(kMemRenderer);
    return *g_LODManagerAllocator;
}

void LODGroupManager::Create()
{
    if (g_LODGroupManager == nullptr)
        g_LODGroupManager = VORUN_NEW(LODGroupManager, kMemRenderer)(kMemRenderer);
}

void LODGroupManager::Destroy()
{
    // The manager goes before the allocator because its destructor gives its index back to it.
    if (g_LODGroupManager != nullptr)
        VORUN_DELETE(g_LODGroupManager, kMemRenderer);
    g_LODGroupManager = nullptr;
    if (g_LODManagerAllocator != nullptr)
        VORUN_DELETE(g_LODManagerAllocator, kMemRenderer);
    g_LODManagerAllocator = nullptr;
}

// The allocator's index is one above the manager index: the first manager is given 1 and sits in
// slot 0. The destructor adds the one back.
LODGroupManager::LODGroupManager(MemLabelId label)
    : m_Label(label), m_ManagerIndex(int32_t(GetLODManagerAllocator().AllocateIndex()) - 1), m_Records(label),
      m_FreeRecords(label), m_CameraStates(label), m_RecordOfTransform(label)
{
    // Fills the reserved place, so that index 0 can mean "no record" in groups and lookups.
    m_Records.resize_initialized(1, LODGroupData{});
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr())
    {
        // Two systems, so that a move rewrites the reference point alone while a scale change
        // recomputes the relative sizes.
        m_PositionSystem = dispatch->RegisterSystem(kChangeKindsReferencePoint);
        m_ScaleSystem = dispatch->RegisterSystem(kChangeKindsWorldSize);
    }
}

LODGroupManager::~LODGroupManager()
{
    while (!m_CameraStates.empty())
        RemoveCameraStateAt(m_CameraStates.size() - 1);
    if (g_LODManagerAllocator != nullptr)
        g_LODManagerAllocator->FreeIndex(uint32_t(m_ManagerIndex + 1));
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr())
    {
        dispatch->UnregisterSystem(m_PositionSystem);
        dispatch->UnregisterSystem(m_ScaleSystem);
    }
}

int32_t LODGroupManager::AddLODGroup(LODGroupDefinition& group)
{
    // Adding a registered group again is a refresh; it keeps its index and takes no second record.
    if (group.recordIndex != 0)
    {
        RefreshLODGroup(group);
        return group.recordIndex;
    }
    int32_t index;
    if (!m_FreeRecords.empty())
    {
        // The last record freed is the first reused: after freeing 1 and then 3, the next group
        // gets 3.
        index = m_FreeRecords.back();
        m_FreeRecords.pop_back();
    }
    else
    {
        index = int32_t(m_Records.size());
        m_Records.push_back(LODGroupData{});
    }
    // The index and the group pointer have to be set before the refresh below, which checks the
    // one and reads the group through the other.
    group.recordIndex = index;
    m_Records[size_t(index)].group = &group;
    if (group.transform != nullptr)
    {
        m_RecordOfTransform[group.transform] = index;
        SetTransformWatched(*group.transform, m_PositionSystem, true);
        SetTransformWatched(*group.transform, m_ScaleSystem, true);
    }
    RefreshLODGroup(group);
    return index;
}

void LODGroupManager::RemoveLODGroup(LODGroupDefinition& group)
{
    const int32_t index = group.recordIndex;
    // Only the group the record points back to may free it. Removing a group twice therefore does
    // nothing and cannot put its index on the free list twice.
    if (index <= 0 || size_t(index) >= m_Records.size() || m_Records[size_t(index)].group != &group)
        return;
    if (group.transform != nullptr)
    {
        auto it = m_RecordOfTransform.find(group.transform);
        // A group added later with the same transform may own the entry by now; the entry and the
        // watching then stay for that group.
        if (it != m_RecordOfTransform.end() && it->value == index)
        {
            m_RecordOfTransform.erase(it);
            SetTransformWatched(*group.transform, m_PositionSystem, false);
            SetTransformWatched(*group.transform, m_ScaleSystem, false);
        }
    }
    // ComputeLODs still visits a freed record; with no levels and no forced mask it yields mask 0
    // and fade 0.
    m_Records[size_t(index)] = LODGroupData{};
    m_FreeRecords.push_back(index);
    group.recordIndex = 0;
}

void LODGroupManager::RefreshLODGroup(LODGroupDefinition& group)
{
    const int32_t index = group.recordIndex;
    if (index <= 0 || size_t(index) >= m_Records.size())
        return;
    // Without a transform, the local point and the size are taken as world values.
    if (group.transform != nullptr)
        UpdateRecordFromTransform(index);
    else
        UpdateLODGroupParameters(index, group, group.localReferencePoint, group.size);
}

// Rebuilds the record from the group's levels. World size 2 with heights 0.5 and 0.2 gives the
// relative sizes 4 and 10, and a level can be chosen while the camera's relative distance is below
// its size. SelectLOD takes the first such level, so heights are meant to fall from level to
// level.
void LODGroupManager::UpdateLODGroupParameters(int32_t recordIndex, const LODGroupDefinition& group,
                                               const Vector3f& referencePoint, float worldSize)
{
    LODGroupData& record = m_Records[size_t(recordIndex)];
    // The forced mask does not come from the group's levels, so it is carried over the reset;
    // otherwise a mere scale change would end the forcing.
    const int32_t forcedLODMask = record.forcedLODMask;
    record = LODGroupData{};
    record.forcedLODMask = uint8_t(forcedLODMask);
    record.referencePoint = referencePoint;
    record.worldSize = worldSize;
    record.group = &group;
    // A record holds at most eight levels; further ones are never selected.
    const int32_t count = int32_t(std::min<size_t>(group.levels.size(), kMaximumLODLevels));
    record.lodCount = count;
    if (count == 0)
        return;
    // The first level that may cross-fade. With three levels in within-level mode it is 2: levels
    // 0 and 1 interpolate and the last one cross-fades. In the other modes it is 0, which no level
    // is below.
    const int32_t crossFadeLimit = group.fadeMode == LODGroupDefinition::kFadeModeWithinLevel ? count - 1 : 0;
    float largest = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        const LODLevelDefinition& level = group.levels[size_t(i)];
        const float height = level.screenRelativeTransitionHeight;
        record.relativeSizes[i] = worldSize / height;
        largest = std::max(largest, record.relativeSizes[i]);
        record.fadeData[i] = kLODFadeNone;
        // A group of practically no size keeps fade word 0, as its fade bands would have no
        // extent.
        if (std::fabs(worldSize) <= 1e-6f)
            continue;
        if (i < crossFadeLimit)
        {
            record.fadeData[i] = kLODFadeWithinLevel;
            continue;
        }
        if (group.fadeMode == LODGroupDefinition::kFadeModeNone)
            continue;
        const bool lastLevel = i == kMaximumLODLevels - 1;
        // Only levels past the limit may fade in from the finer level before them. With a limit of
        // 0, level 0 has no finer neighbour and gets the plain animated word.
        if (group.animateCrossFading)
            record.fadeData[i] = i > crossFadeLimit ? kLODFadeAnimatedAfterLimit : kLODFadeAnimated;
        else if (!lastLevel && level.fadeTransitionWidth > 1e-5f)
        {
            // Level 0 measures its band from height 1. For world size 1, height 0.2, previous
            // height 0.5 and width 0.5, the band starts at height 0.35, so it spans 5 - 1 / 0.35,
            // about 2.14. A result clipped to 0 is the same word as no fade.
            const float previous = i == 0 ? 1.0f : group.levels[size_t(i - 1)].screenRelativeTransitionHeight;
            const float width = std::max(
                0.0f, worldSize / height - worldSize / (height + level.fadeTransitionWidth * (previous - height)));
            record.fadeData[i] = std::bit_cast<uint32_t>(width);
        }
        // Fading level 7 to culled would need a ninth bit, which the mask byte does not have.
        if (lastLevel)
        {
            if (!level.renderers.empty())
                WarningStringObject(FormatString("Cross-fading from LOD%d to Culled is disabled.", i).c_str(),
                                    group.instanceID);
            break;
        }
    }
    record.largestRelativeSize = largest;
}

void LODGroupManager::GetRendererLODInfo(const LODGroupDefinition& group, const Object& renderer, int32_t& recordIndex,
                                         uint8_t& mask) const
{
    recordIndex = group.recordIndex;
    mask = 0;
    const InstanceID id = renderer.GetInstanceID();
    // Further levels have no bit in the mask, just as they have no place in the record.
    const size_t count = std::min<size_t>(group.levels.size(), kMaximumLODLevels);
    for (size_t i = 0; i < count; ++i)
    {
        const dynamic_array<InstanceID>& renderers = group.levels[i].renderers;
        if (std::find(renderers.begin(), renderers.end(), id) != renderers.end())
            mask = uint8_t(mask | (1u << i));
    }
}

void LODGroupManager::RemoveRenderer(LODGroupDefinition& group, const Object& renderer)
{
    const InstanceID id = renderer.GetInstanceID();
    for (LODLevelDefinition& level : group.levels)
    {
        for (size_t i = 0; i < level.renderers.size();)
        {
            if (level.renderers[i] == id)
            {
                // The index stays put, because the entry moved in may be the same renderer listed
                // again.
                level.renderers[i] = level.renderers.back();
                level.renderers.pop_back();
            }
            else
                ++i;
        }
    }
}

// A mirrored axis counts by its magnitude: a scale of (1, -3, 2) gives 3.
float LODGroupManager::GetWorldScale(Transform& transform)
{
    const Vector3f scale = Abs(transform.GetWorldScaleLossy());
    return std::max(scale.x, std::max(scale.y, scale.z));
}

int32_t LODGroupManager::FindRecordOfTransform(const Transform* transform) const
{
    auto it = m_RecordOfTransform.find(transform);
    return it != m_RecordOfTransform.end() ? it->value : 0;
}

// The record must already point to a group that has a transform. The group reference stays valid
// while the record is reset, as it refers to the definition and not to the record.
void LODGroupManager::UpdateRecordFromTransform(int32_t recordIndex)
{
    const LODGroupDefinition& group = *m_Records[size_t(recordIndex)].group;
    Transform& transform = *group.transform;
    UpdateLODGroupParameters(recordIndex, group, transform.TransformPoint(group.localReferencePoint),
                             group.size * GetWorldScale(transform));
}

void LODGroupManager::UpdateReferencePoints(const dynamic_array<TransformAccess>& changed)
{
    for (const TransformAccess& access : changed)
    {
        const int32_t index = FindRecordOfTransform(TransformAt(access));
        if (index == 0)
            continue;
        LODGroupData& record = m_Records[size_t(index)];
        // A move or a rotation changes no relative size, so the rest of the record stands.
        record.referencePoint = TransformAt(access)->TransformPoint(record.group->localReferencePoint);
    }
}

void LODGroupManager::UpdateLODGroups()
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr();
    if (dispatch == nullptr)
        return;
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    dispatch->GetAndClearChangedTransforms(m_PositionSystem, changed);
    UpdateReferencePoints(changed);
    dispatch->GetAndClearChangedTransforms(m_ScaleSystem, changed);
    // Scaling also moves a reference point that lies off the transform's origin, so these records
    // are recomputed whole.
    for (const TransformAccess& access : changed)
    {
        const int32_t index = FindRecordOfTransform(TransformAt(access));
        if (index != 0)
            UpdateRecordFromTransform(index);
    }
}

void LODGroupManager::CollectLODManagers(const CameraLODKey& key, dynamic_array<LODGroupManager*>& managers,
                                         bool skipExtraProviders)
{
    const size_t slots = GetLODManagerAllocator().GetSlotCount();
    managers.clear();
    // One entry fewer than the allocator's slots, because manager indices start one lower: 4 slots
    // give 3 entries. The lower bound of 2 keeps room for at least one manager.
    managers.resize_initialized(std::max<size_t>(slots, 2) - 1, nullptr);
    managers[size_t(m_ManagerIndex)] = this;
    // Only extra providers (terrain-like systems) read the key, and this system has none.
    static_cast<void>(key);
    static_cast<void>(skipExtraProviders);
}

CameraLODs LODGroupManager::CalculateLODMasks(InstanceID camera, const LODParameters& parameters, float deltaTime)
{
    CameraLODState* state = nullptr;
    for (CameraLODState* candidate : m_CameraStates)
    {
        if (candidate->camera == camera)
        {
            state = candidate;
            break;
        }
    }
    if (state == nullptr)
    {
        state = VORUN_NEW(CameraLODState, m_Label)(camera, m_Records.size(), 0, m_Label, 0.0f);
        m_CameraStates.push_back(state);
    }
    // Records added since the state was made need entries before ComputeLODs writes them.
    state->GrowTo(m_Records.size());
    uint8_t* masks = nullptr;
    float* fades = nullptr;
    size_t count = 0;
    // The pointers lead into the state, so what ComputeLODs writes shows through them. When no
    // update is due, they show the previous result. RemoveCamera and RemoveStaleCameras free these
    // arrays.
    if (state->BeginUpdate(masks, fades, count))
        ComputeLODs(*state, parameters, deltaTime);
    return CameraLODs{masks, fades, count};
}

void LODGroupManager::ComputeLODs(CameraLODState& state, const LODParameters& parameters, float deltaTime)
{
    // The view's half-height at distance 1, or the orthographic size as it is. A 90-degree field
    // of view gives tan 45° = 1.
    const float s = parameters.orthographic
                        ? parameters.orthoSize
                        : std::tan(parameters.fieldOfView / 360.0f * 2.0f * std::numbers::pi_v<float> * 0.5f);
    // Puts the distance in the units of the relative sizes. With s = 1 and bias 1, a distance of
    // 1.5 becomes 3, between the sizes 2 and 5 that heights 0.5 and 0.2 give at world size 1. Bias
    // 2 halves it to 1.5, which keeps level 0.
    const float k = 2.0f * s / m_LODBias;
    state.fades[0] = 0.0f;
    const int32_t maximumLevel = m_MaximumLODLevel;
    // The clamp keeps the bit inside the byte. A maximum level of 8 or more never uses it, because
    // SelectLOD returns earlier when the level is not below the count.
    const uint32_t maximumLevelBit = 1u << std::clamp(maximumLevel, 0, kMaximumLODLevels - 1);
    // The stale time is also the length of an animated fade: at 0.5 s, a frame of 0.05 s moves it
    // by 0.1.
    const float fadeStep = deltaTime / m_StaleTime;
    for (size_t r = 1; r < m_Records.size(); ++r)
    {
        const LODGroupData& record = m_Records[r];
        const float distance =
            parameters.orthographic ? k : k * Magnitude(record.referencePoint - parameters.cameraPosition);
        SelectLOD(record, maximumLevel, maximumLevelBit, state.lodMasks[r], state.fades[r], distance, fadeStep);
    }
}

// On entry, mask and fade hold the camera's last result for this record, which animated fades
// continue from. The order decides: a forced mask wins, then culling, then the first level from
// the maximum level on whose size exceeds the distance.
void LODGroupManager::SelectLOD(const LODGroupData& record, int32_t maximumLevel, uint32_t maximumLevelBit,
                                uint8_t& mask, float& fade, float distance, float fadeStep) const
{
    if (record.forcedLODMask != 0)
    {
        mask = record.forcedLODMask;
        fade = 0.0f;
        return;
    }
    const int32_t count = record.lodCount;
    if (maximumLevel >= count || distance >= record.largestRelativeSize)
    {
        uint32_t target = 0;
        // An animated last level fades towards a bit one past the levels, 0b100 for two levels,
        // which GetRendererLODInfo gives to no renderer. Eight levels leave no such bit, so the
        // group is culled at once.
        if (count > 0 && count < kMaximumLODLevels &&
            (record.fadeData[count - 1] == kLODFadeAnimated ||
             record.fadeData[count - 1] == kLODFadeAnimatedAfterLimit))
            target = 1u << count;
        if (target != 0 && fadeStep > 0.0f)
        {
            const uint32_t fading = target | target >> 1;
            // Only a record that showed the last level alone starts this fade. One that comes from
            // another level goes straight to the target bit.
            if (mask == (target >> 1))
            {
                mask = uint8_t(fading);
                fade = 1.0f;
                return;
            }
            if (mask == fading)
            {
                fade -= fadeStep;
                // At 0 or below the fade is over and the target bit is left alone.
                if (fade > 0.0f)
                    return;
            }
        }
        mask = uint8_t(target);
        fade = 0.0f;
        return;
    }
    uint32_t bit = maximumLevelBit;
    for (int32_t i = maximumLevel; i < count; ++i, bit <<= 1)
    {
        const float size = record.relativeSizes[i];
        if (!(distance < size))
            continue;
        const uint32_t word = record.fadeData[i];
        if (IsPositiveFloatWord(word))
        {
            const float width = std::bit_cast<float>(word);
            // The band lies just below the level's size. With size 5 and width 2 it begins at
            // distance 3; at 4.5 both this level and the next show, with fade 0.25, which falls to
            // 0 where the next level takes over.
            if (width > size - distance)
            {
                mask = uint8_t(bit | bit << 1);
                fade = (size - distance) / width;
            }
            else
            {
                mask = uint8_t(bit);
                fade = 0.0f;
            }
        }
        else if (word == kLODFadeWithinLevel)
        {
            // The fade goes from 0 at the previous level's size to 1 at this one's; level 0 starts
            // from the world size, its relative size at height 1.
            const float previous = i == 0 ? record.worldSize : record.relativeSizes[i - 1];
            mask = uint8_t(bit);
            fade = (distance - previous) / (size - previous);
        }
        else if (word == kLODFadeAnimated || word == kLODFadeAnimatedAfterLimit)
        {
            // False means there is no fade to start or continue, as on a camera's first look,
            // without frame time or after a jump over a level; the level then shows at once.
            if (!AdvanceCrossFade(word, bit, mask, fade, fadeStep))
            {
                mask = uint8_t(bit);
                fade = 0.0f;
            }
        }
        else
        {
            mask = uint8_t(bit);
            fade = 0.0f;
        }
        return;
    }
    // Reached, for instance, when only a level skipped by the maximum level is larger than the
    // distance.
    mask = 0;
    fade = 0.0f;
}

// Tells from the last mask which neighbour is being left, and returns false with mask and fade
// untouched when it is none. The fade follows the finer level of the pair: it falls from 1 when
// coming from the finer side and rises from 0 when coming from the coarser side.
bool LODGroupManager::AdvanceCrossFade(uint32_t fadeWord, uint32_t bit, uint8_t& mask, float& fade, float fadeStep)
{
    if (fadeStep <= 0.0f)
        return false;
    if (fadeWord == kLODFadeAnimatedAfterLimit)
    {
        if (mask == (bit >> 1))
        {
            mask = uint8_t(bit | bit >> 1);
            fade = 1.0f;
            return true;
        }
        if (mask == (bit | bit >> 1))
        {
            fade -= fadeStep;
            if (fade <= 0.0f)
            {
                mask = uint8_t(bit);
                fade = 0.0f;
            }
            return true;
        }
    }
    // Level 7 has no coarser neighbour in the byte.
    if (bit == 0x80u)
        return false;
    if (mask == (bit << 1))
    {
        mask = uint8_t(bit | bit << 1);
        fade = 0.0f;
        return true;
    }
    // The pair's mask is the same in both directions, so a camera that turns back at fade 0.6 goes
    // on from 0.6 the other way.
    if (mask == (bit | bit << 1))
    {
        fade += fadeStep;
        if (fade >= 1.0f)
        {
            mask = uint8_t(bit);
            fade = 0.0f;
        }
        return true;
    }
    return false;
}

void LODGroupManager::RemoveStaleCameras()
{
    const double now = GetTimeSinceStartup();
    for (size_t i = 0; i < m_CameraStates.size();)
    {
        // A removal moves the last state into this place, so the index advances only when nothing
        // was removed.
        if (float(now - m_CameraStates[i]->lastUpdate) > m_StaleTime)
            RemoveCameraStateAt(i);
        else
            ++i;
    }
}

void LODGroupManager::RemoveCamera(InstanceID camera)
{
    for (size_t i = 0; i < m_CameraStates.size(); ++i)
    {
        if (m_CameraStates[i]->camera == camera)
        {
            RemoveCameraStateAt(i);
            return;
        }
    }
}

const CameraLODState* LODGroupManager::FindCameraState(InstanceID camera) const
{
    for (const CameraLODState* state : m_CameraStates)
    {
        if (state->camera == camera)
            return state;
    }
    return nullptr;
}

// Does not keep the order of the states. Deleting the state frees the arrays that an earlier
// CameraLODs for it points into.
void LODGroupManager::RemoveCameraStateAt(size_t index)
{
    CameraLODState* state = m_CameraStates[index];
    m_CameraStates[index] = m_CameraStates.back();
    m_CameraStates.pop_back();
    VORUN_DELETE(state, m_Label);
}

float CalculateRendererLODFade(const CameraLODs* managers, size_t managerCount, int32_t managerIndex, uint32_t record,
                               uint8_t rendererMask)
{
    if (managers == nullptr || record == 0 || rendererMask == 0)
        return 0.0f;
    if (managerIndex < 0 || size_t(managerIndex) >= managerCount)
        return 0.0f;
    const CameraLODs& lods = managers[managerIndex];
    // Arrays handed out before a record was added do not reach it.
    if (record >= lods.count)
        return 0.0f;
    return CalculateLODFade(lods.masks[record], rendererMask, lods.fades[record]);
}
