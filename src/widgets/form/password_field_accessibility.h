#pragma once

namespace korvane {

// What assistive technologies read of a text field that hides its text (a password field): its
// label as its name, and the characters it shows on screen, never the ones typed. No program on
// the accessibility bus can change such a field's text either: only key strokes do. Qt Quick's
// own accessible text field hands the typed text to every program on the bus, drops the label,
// and lets any of them replace the text, an event then carrying the text replaced, the password,
// to all. Install it before the first view is made: an item's accessible interface is made with
// the item and kept. Fields showing their text are read and written as Qt Quick does it.
void installPasswordFieldAccessibility();

} // namespace korvane
