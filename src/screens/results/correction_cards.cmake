# The correction cards of the results screen: C++ decides what each card shows, QML lays it out.
# Paths are relative to src/screens.
set(KORVANE_CORRECTION_CARD_SOURCES)
set(KORVANE_CORRECTION_CARD_QML_FILES)
