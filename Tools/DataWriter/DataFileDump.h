#pragma once
// A serialized file as JSON in the description's form: {"file": NAME, "objects": [{"class": ...,
// "id": ..., "fields": {...}}]}, every field of every object. The file is opened by the engine's
// serialized-file reader; each object's bytes are read along the type tree stored with it.
// References print as {"ref": id}, {"file": NAME, "ref": id} or null, byte arrays and texts
// that are not UTF-8 as {"base64": ...}. Main thread; the object model (class names come from the type registry) and
// the asynchronous read manager must be running.
#include <rapidjson/document.h>

#include <string>

// False with the player's message for a file the engine cannot open (what is wrong with it,
// naming it), or with "PATH: message" for one without type trees or an object whose bytes do not
// follow its tree. Animation clips, avatars and controllers also get
// their readable blocks (AnimationAssetDump.h).
bool DumpSerializedFile(const std::string& path, rapidjson::Document& out, std::string& error);
// Pretty-printed with two-space indents and a final line break.
std::string FormatJson(const rapidjson::Value& value);
