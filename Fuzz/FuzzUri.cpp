// Feeds arbitrary text to the class library's URI parser: the first line is a base URI, the rest
// a reference to resolve against it (redirect targets come from servers). A parse either gives a
// URI or raises System.UriFormatException; the normal form of an absolute URI parses again to
// itself; unescaping any text gives a string.
#include "Fuzz/FuzzCheck.h"
#include "Platform/Torvic/ClassLibrary/CorlibUri.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace
{
using Managed::System::Uri;
using Managed::System::UriKind;

TorvicString* String(const std::string& text) { return torvic_string_new_utf8(text.data(), text.size()); }

Uri* NewUri() { return reinterpret_cast<Uri*>(torvic_object_new(TorvicClassOf<Uri>())); }

// Runs the parse; false when it raised the format exception, any other exception is a fault.
template <class Parse> bool Parses(Parse parse)
{
    try
    {
        parse();
        return true;
    }
    catch (const TorvicManagedException& exception)
    {
        FUZZ_CHECK(exception.IsInstanceOf(TorvicClassOf<Managed::System::UriFormatException>()));
        return false;
    }
}

void CheckNormalFormIsStable(Uri* uri)
{
    const std::string text = TorvicStringToUtf8(uri->get_AbsoluteUri());
    Uri* again = NewUri();
    FUZZ_CHECK(Parses([&] { again->Construct(String(text)); }));
    FUZZ_CHECK(TorvicStringToUtf8(again->get_AbsoluteUri()) == text);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool initialized = torvic_init("TORVIC Root Domain", nullptr) != nullptr;
    FUZZ_CHECK(initialized);
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    const std::string baseText = input.substr(0, newline);
    const std::string reference = newline == std::string::npos ? "" : input.substr(newline + 1);

    FUZZ_CHECK(Uri::UnescapeDataString(String(input)) != nullptr);
    Uri* relative = nullptr;
    if (Uri::TryCreate(String(reference), UriKind::RelativeOrAbsolute, relative) && relative->get_IsAbsoluteUri())
        CheckNormalFormIsStable(relative);

    Uri* base = NewUri();
    if (!Parses([&] { base->Construct(String(baseText)); }))
        return 0;
    FUZZ_CHECK(base->get_IsAbsoluteUri());
    CheckNormalFormIsStable(base);
    Uri* resolved = NewUri();
    if (Parses([&] { resolved->Construct(base, String(reference)); }))
        CheckNormalFormIsStable(resolved);
    return 0;
}
