#pragma once
// URLs as the system's URL class accepts them: a text made only of the characters a URL may
// hold (no spaces, controls, non-ASCII bytes or any of "<>\^`{|}"), with percent signs followed by
// two hexadecimal digits. Any thread.
#include <optional>
#include <string>

// Empty (a null URL) for null and for text the URL class refuses.
std::optional<std::string> NSURLWithString(const char* text);
