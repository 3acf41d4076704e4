#pragma once
// Outside the tests' engine (fuzz targets, benchmarks): the package's assets as managed objects over
// stand-in native halves, each with an instance id, and the engine calls the package makes
// answered from them: names, a material's gradient scale, keywords, property ids, logging, the
// text of character files, the next power of two, and resources that hold nothing. Objects stay alive through GC
// handles until Release.
#include "Managed/EngineApi/core/CoreModuleObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Managed::Quillo
{
struct StandInNative
{
    int32_t instanceId;
    TorvicString* text; // the object's name, or a character file's text
    bool gradientScale; // a material's one property
    float value;
};

class QuilloStandInNatives
{
  public:
    // Starts the runtime and registers the engine calls, once per process.
    QuilloStandInNatives();
    ~QuilloStandInNatives() { Release(); }
    QuilloStandInNatives(const QuilloStandInNatives&) = delete;
    QuilloStandInNatives& operator=(const QuilloStandInNatives&) = delete;

    // A managed object of T, kept alive, its constructor not run.
    template <class T> T* New() { return reinterpret_cast<T*>(Keep(torvic_object_new(TorvicClassOf<T>()))); }
    // An engine object of T with a native half.
    template <class T> T* NewEngineObject(TorvicString* name, bool gradientScale = false, float value = 0.0f)
    {
        T* object = New<T>();
        Bind(object, name, gradientScale, value);
        return object;
    }
    TorvicObject* Keep(TorvicObject* object);
    // The objects lose their native halves and the handles go.
    void Release();

  private:
    void Bind(VorunEngine::Object* object, TorvicString* text, bool gradientScale, float value);

    std::vector<std::unique_ptr<StandInNative>> m_Natives;
    std::vector<VorunEngine::Object*> m_Bound;
    std::vector<uint32_t> m_Handles;
};
} // namespace Managed::Quillo
