/*
 * Defines the default constructor and the name table that GUIStyle::Transfer walks in step with
 * m_States.
 */
#include "Modules/IMGUI/Public/GUIStyle.h"

GUIStyle::GUIStyle() : m_Name(kMemString) {}

const char* const kGUIStyleStateNames[kGUIStyleStateCount] = {"m_Normal",   "m_Hover",   "m_Active",   "m_Focused",
                                                              "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
