#pragma once
// The immediate-mode GUI's built-in skin "GameSkin/GameSkin.guiskin" in the built-in resource
// file: a GUISkin behaviour (its script the table's "GUISkin" MonoScript) with its 20 styles
// after their roles, drawn with the default font, and the skin's 26 textures, small panels the
// writer draws itself (a rounded fill with a lighter rim; toggles carry a check when on).
#include "Tools/DataWriter/BuiltinResources.h"

#include <cstdint>
#include <string>
#include <vector>

// The local ids of the skin behaviour and of its script.
inline constexpr int64_t kBuiltinGUISkinID = 11000;
inline constexpr int64_t kBuiltinGUISkinScriptID = 12001;

// Appends the skin's textures, its script and the skin itself.
void AppendBuiltinGUISkinObjects(std::vector<BuiltinResourceObject>& objects);

// The PNG file of the skin texture whose image has that name ("GameSkin/box.png" …); empty for
// any other name.
std::vector<uint8_t> BuiltinGUISkinImagePng(const std::string& name);
