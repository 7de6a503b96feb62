#pragma once

namespace korvane {

// Makes Inter the application font: the system's own when it has it, else the copy bundled into
// the resources.
void loadBundledFonts();

} // namespace korvane
