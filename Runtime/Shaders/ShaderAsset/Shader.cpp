/*
 * Loads a shader's parsed form and program data, builds a runtime shader from them, and puts a
 * shared default in its place when that fails. A load on another thread only marks the shader as
 * pending; OnCreatedOrLoaded then runs ParseIfNeeded, BuildRuntimeShader and PostLoad. The build
 * uses up its input, so it happens once. The default runtime shader comes from the error shader
 * and is borrowed by others, so ownership is decided by comparing pointers with it. Failing
 * shaders are queued by instance id, and HandleShaderErrors works the queues off on the main
 * thread.
 */
#include "Runtime/Shaders/ShaderAsset/Shader.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Misc/BuiltinResources/BuiltinResourceManager.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Primitives/CurrentThread.h"
#include "Runtime/Primitives/Mutex.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShaderBuilder.h"
#include "Runtime/Shaders/ShaderAsset/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderFormat/SerializedShader.h"
#include "Runtime/Shaders/ShaderFormat/ShaderPlatformBlob.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <limits>

IMPLEMENT_OBJECT_CLASS(Shader, NamedObject, "Core", Shader::kClassID, kClassFlagsNone)

namespace
{
// Marks the limit as not set yet. Passing this same value to SetGlobalMaximumLOD therefore reads
// back as the int32 maximum.
constexpr int32_t kUnsetMaximumLOD = std::numeric_limits<int32_t>::min();

Shader* g_ErrorShader = nullptr;
// Null until GetErrorShader first succeeds. A shader whose m_RuntimeShader equals this pointer is
// borrowing it and must not delete it.
Qarn::RuntimeShader* g_DefaultRuntimeShader = nullptr;
Shader* g_ClearShader = nullptr;
// Touched by the main thread alone, hence without a lock. Ids are stored instead of pointers, so a
// shader destroyed in the meantime is simply not found.
std::vector<InstanceID> g_ShadersToReset;
std::vector<InstanceID> g_ShadersToRecheck;
// What render jobs on other threads queue; the main thread moves it over at HandleShaderErrors.
Mutex g_JobQueuesMutex;
std::vector<InstanceID> g_JobShadersToReset;
std::vector<InstanceID> g_JobShadersToRecheck;
int32_t g_GlobalMaximumLOD = kUnsetMaximumLOD;
// Called with a shader that is being cleaned up, and with null after a round of
// HandleShaderErrors.
Shader::DestroyedListener g_DestroyedListener = nullptr;

void EnsureGlobalMaximumLOD()
{
    if (g_GlobalMaximumLOD == kUnsetMaximumLOD)
        g_GlobalMaximumLOD = std::numeric_limits<int32_t>::max();
}

// The player-loop system "PostLateUpdate/ShaderHandleErrors" works the error queues off; the
// queues are emptied at shutdown.
RegisterRuntimeInitializeAndCleanup g_ShaderQueues([](void*) { InstallShaderHandleErrorsSystem(true); },
                                                   [](void*)
                                                   {
                                                       // The system is taken out first, so the queues are
                                                       // not worked off again after they are emptied. The
                                                       // lock covers just the job queues, which other
                                                       // threads can still reach.
                                                       InstallShaderHandleErrorsSystem(false);
                                                       g_ShadersToReset.clear();
                                                       g_ShadersToRecheck.clear();
                                                       Mutex::AutoLock lock(g_JobQueuesMutex);
                                                       g_JobShadersToReset.clear();
                                                       g_JobShadersToRecheck.clear();
                                                   });

// The main thread's queue, or on another thread (a render job) the locked one for the main thread.
void QueueShader(std::vector<InstanceID>& mainQueue, std::vector<InstanceID>& jobQueue, Shader* shader)
{
    // A null shader still queues an entry, which is enough to make the next HandleShaderErrors run
    // through to its listener call.
    const InstanceID id = shader != nullptr ? shader->GetInstanceID() : kInstanceIDNone;
    if (CurrentThread::IsMainThread())
        return mainQueue.push_back(id);
    Mutex::AutoLock lock(g_JobQueuesMutex);
    jobQueue.push_back(id);
}

// Empties the job queues under one lock, so a shader queued right afterwards waits for the next
// frame instead of getting lost.
void TakeJobQueues()
{
    Mutex::AutoLock lock(g_JobQueuesMutex);
    g_ShadersToReset.insert(g_ShadersToReset.end(), g_JobShadersToReset.begin(), g_JobShadersToReset.end());
    g_ShadersToRecheck.insert(g_ShadersToRecheck.end(), g_JobShadersToRecheck.begin(), g_JobShadersToRecheck.end());
    g_JobShadersToReset.clear();
    g_JobShadersToRecheck.clear();
}

// Without a device the null renderer is used to pick the platform blob.
int32_t RendererType()
{
    const GfxDevice* device = GetUncheckedGfxDevice();
    return device != nullptr ? device->GetRenderer() : int32_t(kGfxRendererNull);
}

// Gives null when the id is no longer registered or belongs to an object of another class.
Shader* FindShader(InstanceID id)
{
    Object* object = LookUpRegistered(id);
    return object != nullptr && object->Is(Shader::GetClassType()) ? static_cast<Shader*>(object) : nullptr;
}

// One map entry as it is stored. The type string "pair" and the names "first" and "second" are
// part of the stored layout, so renaming them changes the format.
struct StoredTextureEntry
{
    EngineString first;
    InstanceID second = kInstanceIDNone;
    static const char* GetTypeString() { return "pair"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("first", first);
        transfer.TransferObjectReference("second", "PPtr<Texture>", second);
    }
};

template <typename TransferFunction>
void TransferDependencies(TransferFunction& transfer, std::vector<InstanceID>& dependencies)
{
    int32_t count = static_cast<int32_t>(dependencies.size());
    if (!transfer.BeginArray("m_Dependencies", CommonStringTable::Name("vector"), count, 0, 12))
        return;
    // The array gets its full size first, so the loop below reads straight into its elements.
    if constexpr (TransferFunction::IsReading())
        dependencies.assign(static_cast<size_t>(count), kInstanceIDNone);
    // A type tree describes the element type, so one dummy reference is visited even when the list
    // is empty.
    if constexpr (TransferFunction::IsBuildingTypeTree())
    {
        InstanceID none = kInstanceIDNone;
        transfer.TransferObjectReference("data", "PPtr<Shader>", none);
    }
    else
    {
        for (InstanceID& id : dependencies)
            transfer.TransferObjectReference("data", "PPtr<Shader>", id);
    }
    transfer.EndArray();
}
} // namespace

// Serves reading, writing, type tree building and id remapping. The order of the Transfer calls is
// the stored layout and has to stay the same for all of them. Remapping visits only the object
// references, so it skips the parsed form, the blob section and the baked flag.
template <typename Transfer> void TransferShaderLayout(Shader& shader, Transfer& transfer)
{
    if constexpr (!Transfer::IsRemapping())
    {
        // A built shader has released its parsed form: it transfers an empty one.
        if (shader.m_ParsedForm == nullptr)
            shader.m_ParsedForm = std::make_unique<SerializedShader>();
        transfer.Transfer("m_ParsedForm", *shader.m_ParsedForm);
        // Reading goes into this local, so the compressed data of all platforms is dropped on
        // return and only the decompressed blob for the current renderer is kept. Writing uses the
        // shader's own section if it has one, else empty arrays.
        ShaderBlobSection empty;
        ShaderBlobSection& section =
            Transfer::IsWriting() && shader.m_BlobSection != nullptr ? *shader.m_BlobSection : empty;
        transfer.Transfer("platforms", section.platforms);
        transfer.Transfer("offsets", section.offsets);
        transfer.Transfer("compressedLengths", section.compressedLengths);
        transfer.Transfer("decompressedLengths", section.decompressedLengths);
        transfer.Transfer("compressedBlob", section.compressedBlob);
        if constexpr (Transfer::IsReading())
        {
            if (!section.platforms.empty())
            {
                const size_t i = FindPlatformBlobIndex(section.platforms, RendererType());
                // The three tables are stored separately and may differ in length. An index
                // outside any of them skips decompression and leaves m_ProgramData as it was.
                if (i < section.decompressedLengths.size() && i < section.compressedLengths.size() &&
                    i < section.offsets.size())
                    DecompressPlatformBlob(section.compressedBlob, shader.m_ProgramData, section.decompressedLengths[i],
                                           section.compressedLengths[i], section.offsets[i]);
            }
        }
    }
    TransferDependencies(transfer, shader.m_Dependencies);
    using Entry = StoredTextureEntry;
    std::vector<Entry> textures;
    // The stored form is a list of entries, so the textures are copied out, transferred and, for
    // reading and remapping, copied back. Without the copy back, remapped ids would be lost with
    // this local list.
    if constexpr (!Transfer::IsReading())
    {
        for (const auto& [name, id] : shader.m_NonModifiableTextures)
            textures.push_back({name, id});
    }
    if (transfer.TransferContainer("m_NonModifiableTextures", CommonStringTable::Name("map"), textures) &&
        (Transfer::IsReading() || Transfer::IsRemapping()))
    {
        shader.m_NonModifiableTextures.clear();
        for (Entry& entry : textures)
            shader.m_NonModifiableTextures.emplace_back(std::move(entry.first), entry.second);
    }
    if constexpr (!Transfer::IsRemapping())
    {
        // Written data is marked as baked whatever the shader holds. Once read back, the flag
        // reaches BuildFromParsedForm as searchDependencies, so named shaders are looked up in the
        // stored dependency list alone.
        bool baked = Transfer::IsWriting() ? true : shader.m_ShaderIsBaked;
        transfer.Transfer("m_ShaderIsBaked", baked);
        if constexpr (Transfer::IsReading())
            shader.m_ShaderIsBaked = baked;
        transfer.Align();
    }
}

IMPLEMENT_TRANSFER_FIELDS(Shader, NamedObject, TransferShaderLayout)

void RegisterShaderClasses(TypeRegistry& registry)
{
    REGISTER_CLASS(Shader);
    REGISTER_CLASS(ScriptMapper);
}

Shader::Shader(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_NameString(MemLabelId(kMemString)), m_ParsedForm(std::make_unique<SerializedShader>())
{
    // With no default shader yet, the LOD limit may still be unset.
    if (g_DefaultRuntimeShader == nullptr)
        EnsureGlobalMaximumLOD();
    m_RuntimeShader = g_DefaultRuntimeShader;
    // A loading thread leaves the shared default runtime shader alone; the main-thread hook
    // sets the shadow-caster pass once the shader is built.
    if (mode != kCreateObjectFromNonMainThread)
        PostLoad();
}

// The error and clear shaders are cached in globals, which must not outlive the object. After
// CleanupOnMainThread the release finds a null pointer and does nothing.
Shader::~Shader()
{
    ReleaseRuntimeShader();
    if (g_ErrorShader == this)
        g_ErrorShader = nullptr;
    if (g_ClearShader == this)
        g_ClearShader = nullptr;
}

// Before the build the name comes from the parsed form; the build copies it to m_NameString, since
// the parsed form is then released.
const EngineString& Shader::GetNameString() const
{
    if (m_ParsedForm != nullptr && !m_ParsedForm->m_Name.empty())
        return m_ParsedForm->m_Name;
    return m_NameString;
}

// A failed build and a reset both leave the default pointer here, so one comparison covers them.
bool Shader::IsSupported() const { return m_RuntimeShader != g_DefaultRuntimeShader; }

int32_t Shader::GetActiveSubShaderIndex() const
{
    return m_RuntimeShader != nullptr ? m_RuntimeShader->m_ActiveSubShaderIndex : 0;
}

// The first subshader with the tag set to this value wins; -1 if there is none or no runtime
// shader.
int32_t Shader::GetSubShaderWithTagValue(int32_t tag, int32_t value) const
{
    if (m_RuntimeShader == nullptr)
        return -1;
    for (size_t i = 0; i < m_RuntimeShader->m_SubShaders.size(); ++i)
    {
        const ShaderTagMap& tags = m_RuntimeShader->m_SubShaders[i]->m_Tags;
        const auto found = tags.find(tag);
        if (found != tags.end() && found->second == value)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Prefers the subshader's own shadow caster and otherwise takes the first one found in the whole
// shader. In that second case passIndex counts within the subshader that holds the pass, which may
// not be the one asked for. A subshader that casts no shadows gives null.
Qarn::Pass* Shader::GetShadowCasterPassToUse(int32_t subShaderIndex, int32_t& passIndex) const
{
    passIndex = 0;
    if (m_RuntimeShader == nullptr || subShaderIndex < 0 ||
        static_cast<size_t>(subShaderIndex) >= m_RuntimeShader->m_SubShaders.size())
        return nullptr;
    const Qarn::SubShader& sub = *m_RuntimeShader->m_SubShaders[static_cast<size_t>(subShaderIndex)];
    if (!sub.m_CastsShadows)
        return nullptr;
    if (sub.m_ShadowCasterPassIndex >= 0 && static_cast<size_t>(sub.m_ShadowCasterPassIndex) < sub.m_Passes.size())
    {
        passIndex = sub.m_ShadowCasterPassIndex;
        return sub.m_Passes[static_cast<size_t>(passIndex)];
    }
    passIndex = m_ShadowCasterPassIndex;
    return m_ShadowCasterPass;
}

// Works only until the build ends, because BuildRuntimeShader then frees m_ProgramData.
bool Shader::GetSubProgramBlob(uint32_t index, const uint8_t*& data, uint32_t& length) const
{
    return GetProgramDataEntry(m_ProgramData.data(), m_ProgramData.size(), index, data, length);
}

// Swaps the borrowed default for null and marks the shader pending, so that the main thread builds
// it. A shader with a runtime shader of its own is left alone.
void Shader::OnCreatedOrLoadedOnLoadingThread()
{
    if (m_RuntimeShader != g_DefaultRuntimeShader)
        return;
    m_RuntimeShader = nullptr;
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    m_ParsePending = true;
}

void Shader::OnCreatedOrLoaded(int32_t) { ParseIfNeeded(); }

// Does nothing for a shader that is already built, so it can be called again at no cost.
void Shader::ParseIfNeeded()
{
    if (!m_ParsePending && m_RuntimeShader != nullptr)
        return;
    // Built before, with the error shader missing: the parsed form is gone and stays unread.
    if (m_ParsedForm == nullptr)
    {
        m_ParsePending = false;
        return;
    }
    BuildRuntimeShader();
    PostLoad();
}

// Deletes only a runtime shader this object owns; a borrowed default is just let go.
void Shader::ReleaseRuntimeShader()
{
    if (m_RuntimeShader != g_DefaultRuntimeShader && m_RuntimeShader != nullptr)
        VORUN_DELETE(m_RuntimeShader, kMemShader);
    m_RuntimeShader = nullptr;
}

void Shader::BuildRuntimeShader()
{
    // Cleared before the build, so a call back into ParseIfNeeded does not start a second build
    // from the flag.
    m_ParsePending = false;
    ReleaseRuntimeShader();
    // Copied before the parsed form is moved out, because GetNameString falls back to m_NameString
    // during the build and its messages.
    if (!m_ParsedForm->m_Name.empty())
        m_NameString = m_ParsedForm->m_Name;
    // The parsed form goes once it is built from, so the build keeps its own reference.
    std::unique_ptr<SerializedShader> parsed = std::move(m_ParsedForm);
    m_RuntimeShader = Qarn::BuildFromParsedForm(*parsed, m_Dependencies, m_ShaderIsBaked, this);
    parsed.reset();
    // Assigning a new vector gives the memory back, which clear() would not do.
    m_ProgramData = std::vector<uint8_t>();
    // The old pass pointer belonged to the runtime shader released above; PostLoad looks for a new
    // one.
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    if (m_RuntimeShader == nullptr)
    {
        PrintToConsole("WARNING: Shader ");
        PrintToConsole("Unsupported: '%s' - Setting to default shader.\n", m_NameString.c_str());
        // Still null if the error shader has not been loaded, and PostLoad handles that.
        m_RuntimeShader = g_DefaultRuntimeShader;
    }
}

void Shader::PostLoad()
{
    if (m_RuntimeShader == nullptr)
    {
        m_ShadowCasterPass = nullptr;
        m_ShadowCasterPassIndex = 0;
        return;
    }
    m_RuntimeShader->PostLoad(this);
    m_ShadowCasterPass = FindShadowCasterPass(*m_RuntimeShader, m_ShadowCasterPassIndex);
}

void Shader::SetDestroyedListener(DestroyedListener listener) { g_DestroyedListener = listener; }

// The listener is told last, while the object still exists but its runtime shader is gone.
void Shader::CleanupOnMainThread()
{
    ReleaseRuntimeShader();
    m_ParsedForm.reset();
    if (g_DestroyedListener != nullptr)
        g_DestroyedListener(this);
}

// Searches the subshaders in order and returns the first pass tagged as shadow caster, with its
// index inside that subshader. A result of null comes with index 0.
Qarn::Pass* FindShadowCasterPass(const Qarn::RuntimeShader& shader, int32_t& passIndex)
{
    for (const Qarn::SubShader* sub : shader.m_SubShaders)
    {
        for (size_t i = 0; i < sub->m_Passes.size(); ++i)
        {
            if (sub->m_Passes[i]->GetLightModeTagValue() == kShaderTagShadowCaster)
            {
                passIndex = static_cast<int32_t>(i);
                return sub->m_Passes[i];
            }
        }
    }
    passIndex = 0;
    return nullptr;
}

// Loads the error shader on first use and makes its runtime shader the default for all. A failed
// lookup is not remembered, so the next call tries again.
Shader* Shader::GetErrorShader()
{
    if (g_ErrorShader != nullptr)
        return g_ErrorShader;
    Object* found = GetBuiltinResourceManager().GetResource(Shader::GetClassType(), "Internal-ErrorShader.shader");
    g_ErrorShader = found != nullptr && found->Is(Shader::GetClassType()) ? static_cast<Shader*>(found) : nullptr;
    if (g_ErrorShader != nullptr)
        g_DefaultRuntimeShader = g_ErrorShader->m_RuntimeShader;
    return g_ErrorShader;
}

// Unlike GetErrorShader, this does not load anything and may return null.
Shader* Shader::GetLoadedErrorShader() { return g_ErrorShader; }

Shader* Shader::GetClearShader()
{
    if (g_ClearShader != nullptr)
        return g_ClearShader;
    Object* found = GetBuiltinResourceManager().GetResource(Shader::GetClassType(), "Internal-Clear.shader");
    g_ClearShader = found != nullptr && found->Is(Shader::GetClassType()) ? static_cast<Shader*>(found) : nullptr;
    return g_ClearShader;
}

Qarn::RuntimeShader* Shader::GetDefaultRuntimeShader() { return g_DefaultRuntimeShader; }

void Shader::LoadDefaultShaders()
{
    VORUN_ASSERT_MAIN_THREAD();
    GetErrorShader();
}

void Shader::UnloadDefaultShaders()
{
    VORUN_ASSERT_MAIN_THREAD();
    // The error shader lets go of the default before it is deleted, so its own release does not
    // delete it a second time.
    if (g_ErrorShader != nullptr && g_ErrorShader->m_RuntimeShader == g_DefaultRuntimeShader)
        g_ErrorShader->m_RuntimeShader = nullptr;
    VORUN_DELETE(g_DefaultRuntimeShader, kMemShader);
    g_GlobalMaximumLOD = kUnsetMaximumLOD;
    g_ClearShader = nullptr;
}

void Shader::ScheduleResetToDefault(Shader* shader) { QueueShader(g_ShadersToReset, g_JobShadersToReset, shader); }

void Shader::ScheduleSupportRecheck(Shader* shader) { QueueShader(g_ShadersToRecheck, g_JobShadersToRecheck, shader); }

void InstallShaderHandleErrorsSystem(bool install)
{
    // An empty slot, not an empty function, stands for an uninstalled system.
    GetPlayerLoopCallbacks().updateFunctions[kPostLateUpdateShaderHandleErrors] =
        install ? &Shader::HandleShaderErrors : nullptr;
}

// Rechecks come before resets, because a shader that loses its last subshader in the first loop is
// added to the reset queue and handled in the same call.
void Shader::HandleShaderErrors()
{
    VORUN_ASSERT_MAIN_THREAD();
    TakeJobQueues();
    if (g_ShadersToReset.empty() && g_ShadersToRecheck.empty())
        return;
    for (const InstanceID id : g_ShadersToRecheck)
    {
        Shader* shader = FindShader(id);
        // A shader on the default, or one not built yet, has no subshaders of its own to check.
        if (shader == nullptr || shader->m_RuntimeShader == g_DefaultRuntimeShader ||
            shader->m_RuntimeShader == nullptr)
            continue;
        shader->m_RuntimeShader->RemoveUnsupportedSubShaders();
        // The remembered pass may have been removed, or its index may have shifted. Without a
        // remembered pass there is nothing to refresh, as removal cannot add one.
        if (shader->m_ShadowCasterPass != nullptr)
            shader->m_ShadowCasterPass =
                FindShadowCasterPass(*shader->m_RuntimeShader, shader->m_ShadowCasterPassIndex);
        if (shader->m_RuntimeShader->m_SubShaders.empty())
            g_ShadersToReset.push_back(id);
    }
    // Replaced instead of cleared, so a burst of errors does not keep its memory.
    g_ShadersToRecheck = std::vector<InstanceID>();
    for (const InstanceID id : g_ShadersToReset)
    {
        Shader* shader = FindShader(id);
        if (shader == nullptr || shader->m_RuntimeShader == g_DefaultRuntimeShader)
            continue;
        // Released before the pointer is overwritten, or the shader's own runtime shader would
        // leak. The shadow pass pointed into it and is dropped as well.
        shader->ReleaseRuntimeShader();
        shader->m_RuntimeShader = g_DefaultRuntimeShader;
        shader->m_ShadowCasterPass = nullptr;
        shader->m_ShadowCasterPassIndex = 0;
    }
    g_ShadersToReset = std::vector<InstanceID>();
    // Null stands for no particular shader; this is one call for the whole round, and it is
    // skipped when both queues were empty.
    if (g_DestroyedListener != nullptr)
        g_DestroyedListener(nullptr);
}

int32_t Shader::GetGlobalMaximumLOD()
{
    EnsureGlobalMaximumLOD();
    return g_GlobalMaximumLOD;
}

void Shader::SetGlobalMaximumLOD(int32_t lod) { g_GlobalMaximumLOD = lod; }
