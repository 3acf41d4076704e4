#pragma once
// Quillo.QLR_FontWeights: one entry of a font's weight table (weight / 100): the fonts to use for
// regular and italic text of that weight.
namespace Managed::Quillo
{
struct QLR_FontAsset;

struct QLR_FontWeights
{
    QLR_FontAsset* regularTypeface;
    QLR_FontAsset* italicTypeface;
};
} // namespace Managed::Quillo
