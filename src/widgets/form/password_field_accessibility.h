#pragma once

namespace korvane {

// What assistive technologies read of a text field that hides its text (a password field): its
// label as its name, and the characters it shows on screen, never the ones typed. Qt Quick's own
// accessible text field hands the typed text to every program on the accessibility bus, and
// drops the label. Install it before the first view is made: an item's accessible interface is
// made with the item and kept. Fields showing their text are read as Qt Quick reads them.
void installPasswordFieldAccessibility();

} // namespace korvane
