#pragma once

#include <string_view>

namespace korvane::devserver {

// Whether a request's Host header names this machine's loopback: "localhost", an address of
// 127.0.0.0/8 or "[::1]", each with or without a port. A page on another site that has its own
// name resolve to 127.0.0.1 (DNS rebinding) still sends its own name here, and is refused.
bool isLoopbackHost(std::string_view host);

} // namespace korvane::devserver
