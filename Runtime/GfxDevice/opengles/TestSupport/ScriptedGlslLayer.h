#pragma once
// A call layer on the scripted GLSL driver, with its own capability record (ES 3.0-like: uniform
// buffers, 16 attributes, vertex textures, high-precision fragments) and device state, published
// as gCallLayerGLES while it lives so that uniform buffers can be made. No GL runs behind it.
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferPoolGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/ScriptedGlslDriver.h"
#include "Runtime/Shaders/GraphicsCaps.h"

struct ScriptedGlslLayer
{
    explicit ScriptedGlslLayer(GLContextLevel level = kGLContextLevelES30)
    {
        caps.gles.level = level;
        caps.gles.hasUniformBuffers = level != kGLContextLevelES20;
        caps.gles.maxAttributes = 16;
        caps.gles.hasVertexTextures = 1;
        caps.gles.hasHighpFragment = true;
        caps.maxTextureUnits = 16;
        caps.shaderCapabilityBits |= GraphicsCaps::kShaderCapabilityInstancing;
        layer.MutableEnumTables().Build(caps, level);
        driver.Install(layer.MutableGL());
        m_Previous = gCallLayerGLES;
        gCallLayerGLES = &layer;
    }
    ~ScriptedGlslLayer()
    {
        state.uniformBuffers.Clear();
        DataBufferPoolGLES::Destroy();
        gCallLayerGLES = m_Previous;
    }
    ScriptedGlslLayer(const ScriptedGlslLayer&) = delete;
    ScriptedGlslLayer& operator=(const ScriptedGlslLayer&) = delete;

    GraphicsCaps caps;
    CallLayerGLES layer;
    ScriptedGlslDriver driver;
    DeviceStateGLES state;

  private:
    CallLayerGLES* m_Previous = nullptr;
};
