#pragma once
// The shader asset: read with its parsed form and the running platform's compiled program data,
// it builds its runtime shader on the main thread and then releases both. Shaders that no
// subshader of the device can run share the error shader's runtime shader (the default runtime
// shader). Reading and the loading-thread hook may run on a loading thread; everything else,
// the process-wide fallbacks and the error queues are main-thread only.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class TypeRegistry;
struct SerializedShader;
namespace Qarn
{
class RuntimeShader;
class Pass;
} // namespace Qarn

// The compiled program section as the data writer hands it over; a shader read from a file keeps
// none and writes empty arrays.
struct ShaderBlobSection
{
    std::vector<uint32_t> platforms;
    std::vector<uint32_t> offsets;
    std::vector<uint32_t> compressedLengths;
    std::vector<uint32_t> decompressedLengths;
    std::vector<uint8_t> compressedBlob;
};

class Shader : public NamedObject
{
    DECLARE_OBJECT_CLASS(Shader)
  public:
    static constexpr PersistentTypeID kClassID = 48;

    Shader(MemLabelId label, ObjectCreationMode mode);
    ~Shader() override;
    DECLARE_TRANSFER_FIELDS();

    void CleanupOnMainThread() override;
    void OnCreatedOrLoaded(int32_t mode) override;
    void OnCreatedOrLoadedOnLoadingThread() override;
    const char* GetName() const override { return GetNameString().c_str(); }
    void SetName(const char* name) override { m_NameString = name; }
    // The parsed form's name while it exists and is not empty, else the shader's own.
    const EngineString& GetNameString() const;

    bool IsSupported() const;
    int32_t GetActiveSubShaderIndex() const;
    int32_t GetSubShaderWithTagValue(int32_t tag, int32_t value) const;
    Qarn::Pass* GetShadowCasterPassToUse(int32_t subShaderIndex, int32_t& passIndex) const;
    // Entry `index` of the program data; false when there is none.
    bool GetSubProgramBlob(uint32_t index, const uint8_t*& data, uint32_t& length) const;
    void ParseIfNeeded();

    Qarn::RuntimeShader* GetRuntimeShader() const { return m_RuntimeShader; }
    SerializedShader* GetParsedForm() const { return m_ParsedForm.get(); }
    const std::vector<uint8_t>& GetProgramData() const { return m_ProgramData; }
    std::vector<InstanceID>& GetDependencies() { return m_Dependencies; }
    bool IsBaked() const { return m_ShaderIsBaked; }
    // For the data writer: the compiled section the next binary write stores.
    void SetBlobSection(std::unique_ptr<ShaderBlobSection> section) { m_BlobSection = std::move(section); }
    std::vector<std::pair<EngineString, InstanceID>>& GetNonModifiableTextures() { return m_NonModifiableTextures; }

    static Shader* GetErrorShader();
    static Shader* GetLoadedErrorShader();
    static Shader* GetClearShader();
    static Qarn::RuntimeShader* GetDefaultRuntimeShader();
    // The engine's graphics start-up finds the error shader among the built-in resources; its
    // clean-up, once every object is gone, frees the program that shaders without one fell back to.
    static void LoadDefaultShaders();
    static void UnloadDefaultShaders();
    // From a render job on another thread the shader waits for the main thread's next
    // HandleShaderErrors.
    static void ScheduleResetToDefault(Shader* shader);
    static void ScheduleSupportRecheck(Shader* shader);
    static void HandleShaderErrors();
    // Told of a shader that goes (its clean-up) and, with null, after shaders were reset to the
    // default: the material code, which sits above, installs it.
    using DestroyedListener = void (*)(const Shader* shader);
    static void SetDestroyedListener(DestroyedListener listener);
    static int32_t GetGlobalMaximumLOD();
    static void SetGlobalMaximumLOD(int32_t lod);

  private:
    template <typename Transfer> friend void TransferShaderLayout(Shader& shader, Transfer& transfer);

    void BuildRuntimeShader();
    void PostLoad();
    void ReleaseRuntimeShader();

    Qarn::RuntimeShader* m_RuntimeShader;
    Qarn::Pass* m_ShadowCasterPass = nullptr;
    int32_t m_ShadowCasterPassIndex = 0;
    EngineString m_NameString;
    std::vector<uint8_t> m_ProgramData;
    std::vector<InstanceID> m_Dependencies;
    bool m_ShaderIsBaked = false;
    bool m_ParsePending = false;
    std::unique_ptr<SerializedShader> m_ParsedForm;
    std::vector<std::pair<EngineString, InstanceID>> m_NonModifiableTextures;
    std::unique_ptr<ShaderBlobSection> m_BlobSection;
};

// Fills (or clears) the slot of the player-loop system "PostLateUpdate/ShaderHandleErrors" with
// Shader::HandleShaderErrors; done at runtime initialisation and cleanup.
void InstallShaderHandleErrorsSystem(bool install);

// Registers Shader and ScriptMapper; before the registry is initialised.
void RegisterShaderClasses(TypeRegistry& registry);

// The first pass (in subshader and pass order) whose light mode is SHADOWCASTER; null and 0
// when there is none.
Qarn::Pass* FindShadowCasterPass(const Qarn::RuntimeShader& shader, int32_t& passIndex);
