#pragma once

namespace korvane {

// Registers the fonts bundled into the resources and makes Inter the application font
// when it is there.
void loadBundledFonts();

} // namespace korvane
