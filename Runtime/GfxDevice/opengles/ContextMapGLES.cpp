/*
 * Keeps one record per native GL context, holding the framebuffer and vertex array that belong to
 * it, and tracks which record is current. SetActive switches contexts, creates records on first
 * use and then resets the layer's cached state to the current record's handles. The first record
 * created becomes the master, which kMainContext refers to from then on.
 */
#include "Runtime/GfxDevice/opengles/ContextMapGLES.h"

#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"

ContextRecordGLES::ContextRecordGLES(uint64_t context, CallLayerGLES& inLayer, DeviceStateGLES& state)
    : nativeContext(context), layer(inLayer), framebuffer(inLayer, state),
      vertexArray(GetGraphicsCaps().gles.hasIndirectBuffers ? inLayer.GenVertexArray() : kGLDefaultObjectHandle)
{
}

ContextMapGLES::ContextMapGLES(DeviceStateGLES& state) : m_State(state) {}

ContextMapGLES::~ContextMapGLES() = default;

// Returns the record now current, which is null if the id equals the current key while no record
// is set. The layer must be told of the context first, because creating a record may generate a
// vertex array in it.
ContextRecordGLES* ContextMapGLES::SetActive(CallLayerGLES& layer, uint64_t nativeContext)
{
    bool toMaster = false;
    if (nativeContext == kMainContext)
    {
        layer.SetCurrentContext(EGLGetCurrentContextId());
        if (!m_Records.empty())
        {
            m_CurrentKey = m_MasterKey;
            m_CurrentRecord = m_MasterRecord;
            toMaster = true;
        }
    }
    else
        layer.SetCurrentContext(nativeContext);

    if (!toMaster && nativeContext != m_CurrentKey)
    {
        auto found = m_Records.find(nativeContext);
        if (found == m_Records.end())
        {
            auto record = std::make_unique<ContextRecordGLES>(nativeContext, layer, m_State);
            found = m_Records.emplace(nativeContext, std::move(record)).first;
            if (m_Records.size() == 1)
            {
                m_MasterKey = nativeContext;
                m_MasterRecord = found->second.get();
            }
        }
        m_CurrentKey = nativeContext;
        m_CurrentRecord = found->second.get();
    }
    // Runs even if the context did not change, so the layer's cached state is reset on each call.
    layer.ResetState(layer.GetCurrentContext(), GetCurrentBackBufferFramebuffer(), GetCurrentVertexArray(layer));
    return m_CurrentRecord;
}

FramebufferGLES* ContextMapGLES::GetCurrentFramebuffer() const
{
    return m_CurrentRecord != nullptr ? &m_CurrentRecord->framebuffer : nullptr;
}

GLObjectHandle ContextMapGLES::GetCurrentVertexArray(CallLayerGLES& layer)
{
    if (m_CurrentRecord == nullptr)
        return kGLDefaultObjectHandle;
    GLObjectHandle& vertexArray = m_CurrentRecord->vertexArray;
    // The stored name may no longer exist in GL, so it is tested and replaced in the record when
    // needed.
    if (GetGraphicsCaps().gles.hasIndirectBuffers && !layer.IsVertexArray(vertexArray))
        vertexArray = layer.GenVertexArray();
    return vertexArray;
}

GLObjectHandle ContextMapGLES::GetCurrentBackBufferFramebuffer() const
{
    return m_CurrentRecord != nullptr ? m_CurrentRecord->framebuffer.GetBackBufferHandle() : kGLDefaultObjectHandle;
}

void ContextMapGLES::ForEachOtherContext(RenderSurfaceGLES& surface)
{
    for (auto& entry : m_Records)
    {
        if (entry.first != m_CurrentKey)
            entry.second->framebuffer.ForgetSurfaceOfOtherContext(surface);
    }
}

void ContextMapGLES::ReleaseAll(CallLayerGLES& layer)
{
    for (auto& entry : m_Records)
    {
        entry.second->framebuffer.Release();
        GLObjectHandle& vertexArray = entry.second->vertexArray;
        // Vertex arrays are not shared between contexts. Deleting a name from another context
        // could destroy an unrelated array with the same number here.
        if (vertexArray.name != 0 && vertexArray != kGLUnsetHandle && vertexArray.context == layer.GetCurrentContext())
        {
            const GLuint name = vertexArray.name;
            layer.GL().glDeleteVertexArrays(1, &name);
        }
        vertexArray = kGLDefaultObjectHandle;
    }
    // The records stay in the map, so a later SetActive finds them again and generates new vertex
    // arrays where needed.
    m_CurrentKey = kEGLNoContextId;
    m_CurrentRecord = nullptr;
}
