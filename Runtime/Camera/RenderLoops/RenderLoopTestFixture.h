#pragma once
// Cameras with a recording device, built shaders of a chosen queue and a render-node data block
// whose nodes the test adds; everything is released after the test.
#include "Runtime/Camera/CameraRendering/CameraRenderingTestFixture.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/Culling/RenderNodeData.h"
#include "Runtime/Lighting/ProbeVolumes/ProbeVolumeManager.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/ShaderTestBuilders.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

class RenderLoopTest : public CameraRenderingTest
{
  protected:
    void SetUp() override
    {
        CameraRenderingTest::SetUp();
        if (GetGlobalShaderPassContextPtr() == nullptr)
        {
            CreateGlobalShaderPassContext();
            m_OwnsPassContext = true;
        }
    }
    void TearDown() override
    {
        if (m_Volume != nullptr)
            GetProbeVolumeManager()->RemoveVolume(*m_Volume);
        if (m_Holder != nullptr)
            RenderLoopHolder::Destroy(m_Holder);
        m_Results.reset();
        for (SharedMaterialData* material : m_Materials)
            material->Release();
        for (Shader* shader : m_Shaders)
            ShaderTest::DestroyShader(shader);
        if (m_OwnsPassContext)
            DestroyGlobalShaderPassContext();
        CameraRenderingTest::TearDown();
    }

    // A built one-pass shader whose queue is `queue`.
    Shader& MakeShader(int32_t queue, const char* name = "Test/Queue")
    {
        using namespace ShaderTest;
        Shader* shader = BuildShader(ShaderOf(name, {SubShaderOf({NormalPass("Main", nullptr)})}));
        m_Shaders.push_back(shader);
        shader->GetRuntimeShader()->m_Queue = queue;
        return *shader;
    }

    // A built shader whose sub-shaders have one pass per light mode given (null: no tag).
    Shader& MakeLightModeShader(const std::vector<std::vector<const char*>>& subShaders, int32_t queue = 2000,
                                const char* name = "Test/LightModes")
    {
        SerializedShader parsed;
        parsed.m_Name = name;
        for (const std::vector<const char*>& modes : subShaders)
        {
            SerializedSubShader sub;
            int32_t index = 0;
            for (const char* mode : modes)
                sub.m_Passes.push_back(ShaderTest::NormalPass(("P" + std::to_string(index++)).c_str(), mode));
            parsed.m_SubShaders.push_back(sub);
        }
        Shader* shader = ShaderTest::BuildShader(parsed);
        m_Shaders.push_back(shader);
        shader->GetRuntimeShader()->m_Queue = queue;
        return *shader;
    }

    SharedMaterialData& MakeMaterial(Shader& shader, uint32_t key = 1, bool instancing = false)
    {
        SharedMaterialData* material = VORUN_NEW(SharedMaterialData, kMemShader)(MemLabelId(kMemShader));
        material->shader = &shader;
        material->stateHash = key;
        material->SetFlag(SharedMaterialData::kBuilt, true);
        material->SetFlag(SharedMaterialData::kInstancingEnabled, instancing);
        m_Materials.push_back(material);
        return *material;
    }

    RenderNodeData& Data()
    {
        if (m_Results == nullptr)
            m_Results = std::make_unique<CullResults>();
        return *m_Results->GetRenderNodeData();
    }

    // A node at the position with the materials (custom queue -1 unless given).
    RenderNode& AddNode(const Vector3f& position, std::vector<RenderNodeMaterial> materials)
    {
        std::vector<RenderNodeMaterial>& stored = m_NodeMaterials.emplace_back(std::move(materials));
        RenderNode& node = Data().queue.AddNode();
        node.worldBounds = AABB(position, Vector3f(0.5f, 0.5f, 0.5f));
        node.materials = stored.data();
        node.materialCount = uint32_t(stored.size());
        node.sortingGroupWord = 0xFFFFFu;
        // No proxy volume, as renderers fill it.
        node.proxyVolumeIndex = 0xFFFF;
        return node;
    }

    // This frame uses light-probe proxy volumes: a Metal device with 3D textures and the tier's
    // switch on (the caller gives the level light probes); the manager samples `volume` as the
    // scene is prepared and lets it go again at the end of the test.
    void UseProbeVolume(ProbeProxyVolume& volume)
    {
        m_Device->SetRendererKind(kGfxRendererMetal);
        GetGraphicsCaps().has3DTextures = true;
        Tier().enableLPPV = true;
        ProbeVolumeManager::Create();
        GetProbeVolumeManager()->AddVolume(volume);
        m_Volume = &volume;
        PrepareSceneForRendering();
        EXPECT_TRUE(GetProbeVolumeManager()->IsEnabledThisFrame());
    }

    RenderLoopContext& MakeContext(Camera& camera)
    {
        if (m_Holder == nullptr)
            m_Holder = RenderLoopHolder::Create();
        return *RenderLoopContext::Create(camera, Data(), *m_Holder);
    }

    bool m_OwnsPassContext = false;
    ProbeProxyVolume* m_Volume = nullptr;
    RenderLoopHolder* m_Holder = nullptr;
    std::unique_ptr<CullResults> m_Results;
    std::vector<SharedMaterialData*> m_Materials;
    std::vector<Shader*> m_Shaders;
    std::deque<std::vector<RenderNodeMaterial>> m_NodeMaterials;
};
