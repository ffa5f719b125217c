#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The 8-bit code pages an existing site's Paradox table may be written in: the
// Windows and DOS Turkish pages and the Western ones a table may have been
// created with before the site was set up for Turkish.
namespace CodePages {

// The code pages Decode knows, in the order they are named to the operator.
const std::vector<int>& known();
bool isKnown(int codePage);

// The text of `bytes` as UTF-8. Nothing when a byte has no character in the code
// page; `badOffset` then says which one. The code page must be known.
std::optional<std::string> decode(int codePage, std::string_view bytes, std::size_t* badOffset = nullptr);

} // namespace CodePages
