#pragma once
// The start-up steps the 3D and the UI text share in Awake: the package's style sheet, the working
// buffers, the missing-font warning and the sub-mesh objects already among the children. Main
// thread.
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_Glyph.h"
#include "Managed/Quillo/QLR_StyleSheet.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QuilloArrayResize.h"
#include "Managed/Quillo/QuilloNew.h"

#include <string>

namespace Managed::Quillo
{
// The buffers a text lays out with; false (after the warning) when it has no font asset, which
// leaves it not awake.
inline bool QuilloPrepareStartUp(QLR_Text* text, int32_t initialBufferSize)
{
    QLR_StyleSheet::LoadDefaultStyleSheet();
    if (text->charBuffer == nullptr)
        text->charBuffer = System::Collections::Generic::TorvicNewArrayOf<int32_t>(initialBufferSize);
    text->cachedTextElement = QuilloNew<QLR_Glyph>();
    if (text->textInfo == nullptr)
        text->textInfo = QuilloNew<QLR_TextInfo>(text);
    if (VorunEngine::Object::op_Implicit(text->fontAsset))
        return true;
    TorvicString* name = text->get_transform()->get_name();
    std::u16string message = u"The text on \"";
    if (name != nullptr)
        message.append(name->chars, static_cast<size_t>(name->length));
    message += u"\" has no font asset: neither the component, the settings nor the resources give one.";
    VorunEngine::Debug::LogWarning(reinterpret_cast<System::Object*>(
                                       torvic_string_new_utf16(message.data(), static_cast<int32_t>(message.size()))),
                                   text);
    return false;
}

// The k-th sub-mesh object found among the children goes to entry k + 1; the array grows when
// more are found than it has room for, so entry 0 stays empty and nothing is written past it.
template <class Sub> void QuilloCollectSubMeshes(QLR_Text* text, TorvicArrayOf<Sub*>*& subs)
{
    TorvicArrayOf<Sub*>* found = text->get_gameObject()->template GetComponentsInChildren<Sub>();
    const int32_t count = found == nullptr ? 0 : TorvicArrayLength(found);
    if (subs == nullptr || TorvicArrayLength(subs) < count + 1)
        QuilloArrayResize(subs, count + 1 > 8 ? count + 1 : 8);
    for (int32_t k = 0; k < count; ++k)
        TorvicArrayAt(subs, k + 1) = TorvicArrayAt(found, k);
}

// The start-up flags: set only when a font asset was found.
inline void QuilloMarkAwake(QLR_Text* text)
{
    text->propertiesChanged = true;
    text->sizeRecalcRequired = true;
    text->isAwake = true;
    text->parseRequired = true;
}
} // namespace Managed::Quillo
