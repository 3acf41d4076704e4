#pragma once
// Quillo.QLR_StyleSheet: the named styles that style tags refer to, keyed by name hash (the first
// style listed under a hash wins). One sheet is in use: the settings' default, else the one in the
// resources. Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/Quillo/QLR_Style.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

namespace Managed::Quillo
{
// The resource path of the default style sheet.
inline constexpr char kDefaultStyleSheetPath[] = "Quillo/Style Sheets/Default Style Sheet";

struct QLR_StyleSheet : VorunEngine::ScriptableObject
{
    using Styles = System::Collections::Generic::List<QLR_Style*>;
    using StyleDictionary = System::Collections::Generic::Dictionary<int32_t, QLR_Style*>;

    Styles* m_StyleList;
    StyleDictionary* m_StyleDictionary;

    static inline QLR_StyleSheet* s_Instance = nullptr;

    void Construct();

    // Prepared on first use; null (and tried again next time) when there is none.
    static QLR_StyleSheet* get_instance();
    static QLR_StyleSheet* LoadDefaultStyleSheet() { return get_instance(); }
    // Null for an unknown hash or without a style sheet.
    static QLR_Style* GetStyle(int32_t hashCode);
    // System.ArgumentException, with the old key kept, when the new hash is a key already.
    void UpdateStyleKey(int32_t oldHashCode, int32_t newHashCode);
    // Nothing without a style sheet.
    static void RefreshStyles();

    void LoadStyleDictionary();
};
} // namespace Managed::Quillo
