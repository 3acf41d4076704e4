#pragma once
// The GL contexts the OpenGL ES device renders through: the master context of the main display
// and contexts native plug-ins make current. Framebuffer and vertex array objects are not shared
// between contexts, so each native context gets a record with its own FramebufferGLES and vertex
// array object, made on first activation. Runs on the thread that owns the device.
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GLObjectHandle.h"

#include <cstdint>
#include <map>
#include <memory>

class CallLayerGLES;
struct DeviceStateGLES;

struct ContextRecordGLES
{
    ContextRecordGLES(uint64_t context, CallLayerGLES& layer, DeviceStateGLES& state);

    uint64_t nativeContext;
    CallLayerGLES& layer;
    FramebufferGLES framebuffer;
    GLObjectHandle vertexArray;
};

class ContextMapGLES
{
  public:
    // What SetActive takes for the main context.
    static constexpr uint64_t kMainContext = 1;

    explicit ContextMapGLES(DeviceStateGLES& state);
    ~ContextMapGLES();
    ContextMapGLES(const ContextMapGLES&) = delete;
    ContextMapGLES& operator=(const ContextMapGLES&) = delete;

    // The record of a native context (kMainContext: the master), made on first use; the call
    // layer re-reads its state for it.
    ContextRecordGLES* SetActive(CallLayerGLES& layer, uint64_t nativeContext);
    FramebufferGLES* GetCurrentFramebuffer() const;
    GLObjectHandle GetCurrentVertexArray(CallLayerGLES& layer);
    GLObjectHandle GetCurrentBackBufferFramebuffer() const;
    // Surface-destruction bookkeeping in every record but the current one.
    void ForEachOtherContext(RenderSurfaceGLES& surface);
    // Context loss: every record's GL objects are forgotten (the records stay).
    void ReleaseAll(CallLayerGLES& layer);

    ContextRecordGLES* GetCurrentRecord() const { return m_CurrentRecord; }
    ContextRecordGLES* GetMasterRecord() const { return m_MasterRecord; }
    uint64_t GetCurrentKey() const { return m_CurrentKey; }
    size_t GetRecordCount() const { return m_Records.size(); }

  private:
    DeviceStateGLES& m_State;
    std::map<uint64_t, std::unique_ptr<ContextRecordGLES>> m_Records;
    uint64_t m_CurrentKey = kEGLNoContextId;
    ContextRecordGLES* m_CurrentRecord = nullptr;
    uint64_t m_MasterKey = kEGLNoContextId;
    ContextRecordGLES* m_MasterRecord = nullptr;
};
