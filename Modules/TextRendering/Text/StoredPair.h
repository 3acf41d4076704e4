#pragma once
// A stored "pair" of "first" and "second": kerning entries, their character pairs and the
// per-character advances of older grid fonts.
namespace TextRendering
{
template <typename First, typename Second> struct StoredPair
{
    First first{};
    Second second{};
    static const char* GetTypeString() { return "pair"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("first", first);
        transfer.Transfer("second", second);
    }
};
} // namespace TextRendering
