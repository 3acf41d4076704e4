/*
 * Hands out modified copies of materials from one static list and counts the users of each copy.
 * Acquire first turns away requests that need no copy, then looks for an entry with the same base
 * and settings, and only then builds, names, configures and lists a new one. Release finds the
 * entry by its copy and destroys the copy when the count reaches zero. The list is made by the
 * class constructor, so the methods that read it run class initialisation first. Callers owe one
 * Release for each Acquire that gave them a copy.
 */
#include "Managed/UI/UIStencilMaterialCache.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIObjectDisposal.h"

#include <string>
#include <utility>

namespace Managed::VorunEngine::UI
{
namespace
{
constexpr int32_t kCopyHideFlags = 61;

TorvicString* StencilString(const char* text)
{
    return torvic_string_new_utf8(text, std::char_traits<char>::length(text));
}

// Plain ASCII text for names and log messages; null gives an empty string. A character outside
// ASCII becomes one '?', so "Café" turns into "Caf?" with its length unchanged.
std::string Utf8Of(TorvicString* text)
{
    std::string out;
    if (text != nullptr)
        for (int32_t i = 0; i < text->length; ++i)
            out += static_cast<char>(text->chars[i] < 0x80 ? text->chars[i] : '?');
    return out;
}

// The table order follows the stencil numbering of the header (0 Keep, 1 Zero, 2 Replace). An
// operation outside 0 to 7 gives "?" instead of reading past the table.
const char* StencilOpName(int32_t op)
{
    static const char* const kNames[] = {
        "Keep",   "Zero",          "Replace",      "IncrementSaturate", "DecrementSaturate",
        "Invert", "IncrementWrap", "DecrementWrap"};
    return op >= 0 && op < 8 ? kNames[op] : "?";
}

// Indexed like the header's compare values, so 3 is Equal and 8 is Always; values outside 0 to 8
// give "?".
const char* CompareName(int32_t compare)
{
    static const char* const kNames[] = {"Disabled", "Never",    "Less",         "Equal", "LessEqual",
                                         "Greater",  "NotEqual", "GreaterEqual", "Always"};
    return compare >= 0 && compare < 9 ? kNames[compare] : "?";
}

// Lists the set channel bits from red down to alpha: 10 is 8 + 2 and gives "Red, Blue". With none
// of the four bits set the number itself is returned, so 0 gives "0".
std::string ColorMaskName(int32_t mask)
{
    if (mask == kColorWriteAll)
        return "All";
    std::string name;
    const std::pair<int32_t, const char*> channels[] = {{8, "Red"}, {4, "Green"}, {2, "Blue"}, {1, "Alpha"}};
    for (const auto& [bit, channel] : channels)
        if ((mask & bit) != 0)
            name += (name.empty() ? "" : ", ") + std::string(channel);
    return name.empty() ? std::to_string(mask) : name;
}

// The alpha-clip flag is left out on purpose: it is derived from the operation and the write mask,
// so entries that agree on those agree on it too. A new setting that changes the copy must be
// compared here, or different requests would share one material.
bool SameSettings(const StencilCacheEntry* entry, int32_t stencilRef, int32_t stencilOp, int32_t stencilCompare,
                  int32_t colorMask, int32_t readMask, int32_t writeMask)
{
    return entry->stencilRef == stencilRef && entry->stencilOp == stencilOp &&
           entry->stencilCompare == stencilCompare && entry->readMask == readMask && entry->writeMask == writeMask &&
           entry->colorMask == colorMask;
}
} // namespace

void StencilMaterialCache::StaticConstruct() { entries = Entries::New(); }

Material* StencilMaterialCache::Acquire(Material* baseMaterial, int32_t stencilRef, int32_t stencilOp,
                                        int32_t stencilCompare, int32_t colorMask)
{
    return Acquire(baseMaterial, stencilRef, stencilOp, stencilCompare, colorMask, 255, 255);
}

// Stops at the first absent property, so a material lacking several logs one warning per call,
// naming the earliest in this order. The alpha-clip property is not required here. The base must
// not be null. Nothing remembers the result, so a repeated Acquire with such a material warns
// again.
bool StencilMaterialCache::HasStencilProperties(Material* baseMaterial)
{
    for (const char* property : {kStencilRefProperty, kStencilOpProperty, kStencilCompareProperty,
                                 kStencilReadMaskProperty, kStencilWriteMaskProperty, kColorWriteMaskProperty})
        if (!baseMaterial->HasProperty(StencilString(property)))
        {
            const std::string message = "Material " + Utf8Of(baseMaterial->get_name()) + " has no stencil property " +
                                        property + "; it is drawn without stencil masking.";
            Debug::LogWarning(reinterpret_cast<System::Object*>(StencilString(message.c_str())), baseMaterial);
            return false;
        }
    return true;
}

// Builds the name from the entry, so its settings, base and copy must be filled in first. A
// graphic inside one mask gets "Stencil copy (ref 1, op Keep, compare Equal, write mask 0, read
// mask 1, colour mask All, alpha clip off) of UI/Test".
void StencilMaterialCache::NameCopy(StencilCacheEntry* entry)
{
    const std::string name =
        "Stencil copy (ref " + std::to_string(entry->stencilRef) + ", op " + StencilOpName(entry->stencilOp) +
        ", compare " + CompareName(entry->stencilCompare) + ", write mask " + std::to_string(entry->writeMask) +
        ", read mask " + std::to_string(entry->readMask) + ", colour mask " + ColorMaskName(entry->colorMask) +
        ", alpha clip " + (entry->alphaClip ? "on" : "off") + ") of " + Utf8Of(entry->baseMaterial->get_name());
    entry->stencilMaterial->set_name(StencilString(name.c_str()));
}

Material* StencilMaterialCache::Acquire(Material* baseMaterial, int32_t stencilRef, int32_t stencilOp,
                                        int32_t stencilCompare, int32_t colorMask, int32_t readMask, int32_t writeMask)
{
    torvic_class_init(TorvicClassOf<StencilMaterialCache>());
    // A reference of 0 or less with all channels written needs no copy, but 0 with colour mask 0
    // does, because the colour output changes. The null test has to come before the property
    // check, which calls into the base.
    if ((stencilRef <= 0 && colorMask == kColorWriteAll) || VorunEngine::Object::op_Equality(baseMaterial, nullptr))
        return baseMaterial;
    if (!HasStencilProperties(baseMaterial))
        return baseMaterial;
    // A hit costs one more reference and no new material. The search is linear, so its cost grows
    // with the number of distinct copies alive.
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        StencilCacheEntry* entry = entries->get_Item(i);
        if (VorunEngine::Object::op_Equality(entry->baseMaterial, baseMaterial) &&
            SameSettings(entry, stencilRef, stencilOp, stencilCompare, colorMask, readMask, writeMask))
        {
            ++entry->refCount;
            return entry->stencilMaterial;
        }
    }
    auto* entry = reinterpret_cast<StencilCacheEntry*>(torvic_object_new(TorvicClassOf<StencilCacheEntry>()));
    auto* copy = reinterpret_cast<Material*>(torvic_object_new(TorvicClassOf<Material>()));
    // Both allocations are checked before anything is filled in, so running out of memory leaves
    // the list as it was.
    if (entry == nullptr || copy == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    copy->ConstructCopy(baseMaterial);
    copy->set_hideFlags(static_cast<HideFlags>(kCopyHideFlags));
    // The first reference belongs to the caller that caused the copy to be made.
    entry->refCount = 1;
    entry->baseMaterial = baseMaterial;
    entry->stencilMaterial = copy;
    entry->stencilRef = stencilRef;
    entry->stencilOp = stencilOp;
    entry->stencilCompare = stencilCompare;
    entry->readMask = readMask;
    entry->writeMask = writeMask;
    entry->colorMask = colorMask;
    // Clipping is on only when the draw can change the stencil buffer. Replace with write mask 255
    // turns it on; Keep with 255, or Replace with 0, leaves it off.
    entry->alphaClip = stencilOp != kStencilKeep && writeMask > 0;
    NameCopy(entry);
    copy->SetInt(StencilString(kStencilRefProperty), stencilRef);
    copy->SetInt(StencilString(kStencilOpProperty), stencilOp);
    copy->SetInt(StencilString(kStencilCompareProperty), stencilCompare);
    copy->SetInt(StencilString(kStencilReadMaskProperty), readMask);
    copy->SetInt(StencilString(kStencilWriteMaskProperty), writeMask);
    copy->SetInt(StencilString(kColorWriteMaskProperty), colorMask);
    // Optional, unlike the six properties set above, so its presence is tested first and a shader
    // without it causes no warning.
    if (copy->HasProperty(StencilString(kUseAlphaClipProperty)))
        copy->SetInt(StencilString(kUseAlphaClipProperty), entry->alphaClip ? 1 : 0);
    // The keyword is set one way or the other, so the copy's state does not depend on what the
    // base material had enabled.
    if (entry->alphaClip)
        copy->EnableKeyword(StencilString(kAlphaClipKeyword));
    else
        copy->DisableKeyword(StencilString(kAlphaClipKeyword));
    // Added last, so a search never meets an entry whose copy is only partly configured.
    entries->Add(entry);
    return copy;
}

// Takes the copy, not the base. A material that no entry holds as its copy, such as a base that
// Acquire returned unchanged, falls through the loop without effect, so callers need not remember
// which kind they received.
void StencilMaterialCache::Release(Material* customMat)
{
    torvic_class_init(TorvicClassOf<StencilMaterialCache>());
    if (VorunEngine::Object::op_Equality(customMat, nullptr))
        return;
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        StencilCacheEntry* entry = entries->get_Item(i);
        if (!VorunEngine::Object::op_Equality(entry->stencilMaterial, customMat))
            continue;
        // Three acquires of the same settings need three releases: the first two only lower the
        // count to 2 and 1, and the third destroys the copy. Removing inside the loop is fine
        // because the method returns right after.
        if (--entry->refCount == 0)
        {
            ObjectDisposal::DestroyNow(entry->stencilMaterial);
            entry->baseMaterial = nullptr;
            entries->RemoveAt(i);
        }
        return;
    }
}

// Ignores the reference counts: copies still in use are destroyed as well, so holders must stop
// using theirs. The list is cleared after the loop, which keeps the indices valid while it runs.
void StencilMaterialCache::ReleaseAll()
{
    torvic_class_init(TorvicClassOf<StencilMaterialCache>());
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        StencilCacheEntry* entry = entries->get_Item(i);
        ObjectDisposal::DestroyNow(entry->stencilMaterial);
        entry->baseMaterial = nullptr;
    }
    entries->Clear();
}

using AcquireTwo = Material* (*)(Material*, int32_t);
using AcquireFive = Material* (*)(Material*, int32_t, int32_t, int32_t, int32_t);
using AcquireSeven = Material* (*)(Material*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);

TORVIC_CLASS(kUIAssembly, StencilCacheEntry, System::Object, "VorunEngine.UI", "StencilCacheEntry",
             kTorvicTypeNotPublic)
{
    Field("baseMaterial", &StencilCacheEntry::baseMaterial);
    Field("stencilMaterial", &StencilCacheEntry::stencilMaterial);
    Field("refCount", &StencilCacheEntry::refCount);
    Field("stencilRef", &StencilCacheEntry::stencilRef);
    Field("stencilOp", &StencilCacheEntry::stencilOp);
    Field("stencilCompare", &StencilCacheEntry::stencilCompare);
    Field("readMask", &StencilCacheEntry::readMask);
    Field("writeMask", &StencilCacheEntry::writeMask);
    Field("alphaClip", &StencilCacheEntry::alphaClip);
    Field("colorMask", &StencilCacheEntry::colorMask);
    Constructor<&StencilCacheEntry::Construct>();
}

// Abstract and sealed together are how the runtime marks a static class, so managed code can
// neither instantiate nor derive from it.
TORVIC_CLASS(kUIAssembly, StencilMaterialCache, System::Object, "VorunEngine.UI", "StencilMaterialCache",
             kUIClass | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    StaticField("entries", &StencilMaterialCache::entries, kTorvicFieldPrivate);
    StaticConstructor<&StencilMaterialCache::StaticConstruct>();
    // The casts choose among the overloads that share the name Acquire. The true in the notice
    // makes a call to the two-argument form a compile error in managed code.
    Method<static_cast<AcquireTwo>(&StencilMaterialCache::Acquire)>("Acquire").Attribute<System::ObsoleteAttribute>(
        System::ObsoleteAttribute::Notice{"Use Material.Add instead.", true});
    Method<static_cast<AcquireFive>(&StencilMaterialCache::Acquire)>("Acquire");
    Method<static_cast<AcquireSeven>(&StencilMaterialCache::Acquire)>("Acquire");
    Method<&StencilMaterialCache::Release>("Release");
    Method<&StencilMaterialCache::ReleaseAll>("ReleaseAll");
    Method<&StencilMaterialCache::HasStencilProperties>("HasStencilProperties", kTorvicMethodPrivate);
    Method<&StencilMaterialCache::NameCopy>("NameCopy", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine::UI
