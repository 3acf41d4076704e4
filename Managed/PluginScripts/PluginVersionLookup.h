#pragma once
// The plug-in scripts' version, found by reflection over the loaded assemblies: a package record's
// version property, else the text of a version holder's public static field.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed
{
struct PluginVersionLookup : System::Object
{
    // The text when nothing gives a version.
    static constexpr char kDefaultVersion[] = "Unknown";

    // The classes and members the lookup reads, by name.
    struct Sources
    {
        // In one assembly: the record class, whose public static method (findMethod) takes the
        // anchor class's type and returns a record, and whose property (versionProperty) gives
        // the record's version.
        const char* recordType;
        const char* anchorType;
        const char* findMethod;
        const char* versionProperty;
        // The class whose public static field (holderField) holds the version text.
        const char* holderType;
        const char* holderField;
    };
    static const Sources kSources;

    static TorvicString* GetVersionText() { return GetVersionText(kSources); }
    // 0 for the default text, and for a text whose part before the first point is no number (with
    // a warning). System.NullReferenceException for a null version.
    static int32_t GetMajorVersion() { return GetMajorVersion(kSources); }
    // The record's version when the first assembly knowing both record and anchor gives one, else
    // the default; then the holder's field when the holder is in this assembly or the core
    // library (no such field: the version so far; null: null), else the last holder of any
    // assembly whose field holds a value. System.InvalidCastException for a holder's value that is
    // no text.
    static TorvicString* GetVersionText(const Sources& sources);
    static int32_t GetMajorVersion(const Sources& sources);
};
} // namespace Managed
