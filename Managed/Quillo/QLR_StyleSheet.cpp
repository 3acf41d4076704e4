/*
 * Finds the style sheet in use and answers style lookups by name hash. The first successful
 * get_instance keeps the sheet in s_Instance and fills its dictionary, and the static methods all
 * go through it. The dictionary is derived data: LoadStyleDictionary rebuilds it from the
 * serialized list, so edits to the list show up only after RefreshStyles.
 */
#include "Managed/Quillo/QLR_StyleSheet.h"

#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/Quillo/QLR_Settings.h"
#include "Managed/Quillo/QuilloAssembly.h"
#include "Managed/Quillo/QuilloText.h"

namespace Managed::Quillo
{
void QLR_StyleSheet::Construct()
{
    m_StyleList = Styles::New(1);
    m_StyleDictionary = StyleDictionary::New();
    ScriptableObject::Construct();
}

QLR_StyleSheet* QLR_StyleSheet::get_instance()
{
    // Once a sheet is found it stays, so a default set later in the settings isn't picked up here.
    if (s_Instance == nullptr)
    {
        s_Instance = QLR_Settings::GetStyleSheet();
        if (s_Instance == nullptr)
            s_Instance = VorunEngine::Resources::Load<QLR_StyleSheet>(QuilloText(kDefaultStyleSheetPath));
        if (s_Instance == nullptr)
            return nullptr;
        s_Instance->LoadStyleDictionary();
    }
    return s_Instance;
}

QLR_Style* QLR_StyleSheet::GetStyle(int32_t hashCode)
{
    QLR_StyleSheet* sheet = get_instance();
    QLR_Style* style = nullptr;
    if (sheet != nullptr)
        sheet->m_StyleDictionary->TryGetValue(hashCode, style);
    return style;
}

void QLR_StyleSheet::UpdateStyleKey(int32_t oldHashCode, int32_t newHashCode)
{
    QLR_Style* style = nullptr;
    if (!m_StyleDictionary->TryGetValue(oldHashCode, style))
        return;
    // Add comes first because it can raise on a taken key; removing first would then lose the
    // style. The style's own hash and the list stay unchanged, so the next rebuild brings the old
    // key back.
    m_StyleDictionary->Add(newHashCode, style);
    m_StyleDictionary->Remove(oldHashCode);
}

void QLR_StyleSheet::RefreshStyles()
{
    if (QLR_StyleSheet* sheet = get_instance(); sheet != nullptr)
        sheet->LoadStyleDictionary();
}

void QLR_StyleSheet::LoadStyleDictionary()
{
    if (m_StyleDictionary == nullptr)
        m_StyleDictionary = StyleDictionary::New();
    m_StyleDictionary->Clear();
    if (m_StyleList == nullptr)
        return;
    for (int32_t i = 0; i < m_StyleList->get_Count(); ++i)
    {
        QLR_Style* style = m_StyleList->get_Item(i);
        if (style == nullptr)
            TorvicRaiseNullReference();
        // The key is read from the style, so the hash has to be recomputed before it is used.
        style->Refresh();
        // Add raises on a key already present, so a second style with the same hash is skipped.
        if (!m_StyleDictionary->ContainsKey(style->m_HashCode))
            m_StyleDictionary->Add(style->m_HashCode, style);
    }
}

TORVIC_CLASS(kQuilloAssembly, QLR_StyleSheet, VorunEngine::ScriptableObject, "Quillo", "QLR_StyleSheet", kQuilloClass)
{
    using VorunEngine::SerializeField;
    using Self = QLR_StyleSheet;
    Field("m_StyleList", &Self::m_StyleList, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_StyleDictionary", &Self::m_StyleDictionary, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    StaticField("s_Instance", &Self::s_Instance, kTorvicFieldPrivate);
    Constructor<&Self::Construct>();
    Method<&Self::get_instance>("get_instance");
    Method<&Self::LoadDefaultStyleSheet>("LoadDefaultStyleSheet");
    Method<&Self::GetStyle>("GetStyle");
    Method<&Self::UpdateStyleKey>("UpdateStyleKey");
    Method<&Self::RefreshStyles>("RefreshStyles");
    Method<&Self::LoadStyleDictionary>("LoadStyleDictionary", kTorvicMethodPrivate);
}
} // namespace Managed::Quillo
