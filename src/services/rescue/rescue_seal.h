#pragma once

#include "services/rescue/rescue_format.h"

#include <optional>
#include <string>
#include <string_view>

namespace korvane::rescue {

// The recipient key id of the format: what tells the importer that a copy was sealed for
// another key, rather than altered.
std::string keyIdOf(std::string_view schoolPublicKey);

// The sealed file for `content`, or nothing when OpenSSL fails or the key is not 32 bytes or is
// one no agreement can be made with (a point of small order).
std::optional<std::string> seal(std::string_view content, std::string_view schoolPublicKey);

} // namespace korvane::rescue
