// The native side of the managed VorunEngine.MaterialPropertyBlock: the property sheet its handle
// field owns, created and deleted through the managed side's calls. Main thread.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <iterator>

namespace
{
void* CreateImpl() { return VORUN_NEW(ShaderPropertySheet, kMemShader)(MemLabelId(kMemShader)); }

void DestroyImpl(void* sheet) { DeleteWithLabel(static_cast<ShaderPropertySheet*>(sheet), MemLabelId(kMemShader)); }

// The colour is given in gamma space; the sheet stores it linear in a linear project.
void SetColorImpl(ScriptingObjectPtr self, int32_t nameID, const ColorRGBAf* color)
{
    void* native = self != nullptr ? ScriptingObjectGetCachedPtr(self) : nullptr;
    if (native == nullptr)
        RaiseArgumentNullException("_vorun_self");
    FastPropertyName name;
    name.index = nameID;
    static_cast<ShaderPropertySheet*>(native)->SetVector(name, Vector4f(color->r, color->g, color->b, color->a),
                                                         kShaderPropertyColor);
}

const InternalCallDefinition kMaterialPropertyBlockCalls[] = {
    {"VorunEngine.MaterialPropertyBlock::CreateImpl", reinterpret_cast<const void*>(&CreateImpl)},
    {"VorunEngine.MaterialPropertyBlock::DestroyImpl", reinterpret_cast<const void*>(&DestroyImpl)},
    {"VorunEngine.MaterialPropertyBlock::SetColorImpl_Injected", reinterpret_cast<const void*>(&SetColorImpl)},
};
const InternalCallTable g_MaterialPropertyBlockCalls(0, kMaterialPropertyBlockCalls,
                                                     std::size(kMaterialPropertyBlockCalls));
} // namespace
