#pragma once
// Test-only: classes of the managed-field tests' assembly that several test files use (a nested
// class with serialization callbacks, a fixed-size buffer, a stand-in for the immediate-mode
// GUI's style class), the module interface that reports the style class, and access to the
// native records behind engine-backed managed objects.
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Modules/IMGUI/Public/IIMGUI.h"
#include "Runtime/Mono/ManagedFieldTransferTestFixture.h"
#include "Runtime/Mono/ManagedNativeValueCopy.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <memory>
#include <vector>

namespace Managed::FieldTransferTests
{
// A fixed-size buffer of four Int32, as the compiler lays it out.
struct Buffer4
{
    int32_t FixedElementField;
    int32_t rest[3];
};

struct BufferHolder
{
    Buffer4 values;
};

// Counts its callbacks; OnBeforeSerialize labels it "saved".
struct Item : System::Object
{
    int32_t id;
    TorvicString* label;
    int32_t afterDeserializeCalls;
    void OnBeforeSerialize() { label = reinterpret_cast<TorvicString*>(ScriptingStringNew("saved")); }
    void OnAfterDeserialize() { ++afterDeserializeCalls; }
};

// The first field points at the native record, and the after-read method is declared on the base.
struct TestStyleBase : System::Object
{
    void* m_Ptr;
    int32_t afterDeserializeCalls;
    void InternalOnAfterDeserialize() { ++afterDeserializeCalls; }
};
// The records belong to the test, which frees them all at its end (s_Records.clear()).
struct TestStyle : TestStyleBase
{
    static inline std::vector<std::unique_ptr<GUIStyle>> s_Records;
    void Construct()
    {
        s_Records.push_back(std::make_unique<GUIStyle>());
        m_Ptr = s_Records.back().get();
    }
};
} // namespace Managed::FieldTransferTests

// The module interface the style entry is taken from.
class TestIMGUI : public IIMGUI
{
  public:
    ScriptingClassPtr GetGUIStyleClass() override { return TorvicClassOf<Managed::FieldTransferTests::TestStyle>(); }
};

// Registers the interface for the scope.
struct ScopedIMGUI
{
    explicit ScopedIMGUI(IIMGUI* imgui) { SetIIMGUI(imgui); }
    ~ScopedIMGUI() { SetIIMGUI(nullptr); }
};

template <typename Record> Record& RecordOf(void* object)
{
    return *GetManagedNativeRecord<Record>(static_cast<ScriptingObjectPtr>(object));
}

// A new object of the class with its parameterless constructor run.
template <typename T> T* NewConstructedObject()
{
    return reinterpret_cast<T*>(ScriptingObjectNewAndConstructLogged(TorvicClassOf<T>()));
}
