# The correction cards of the results screen: C++ decides what each card shows, QML lays it out.
# Paths are relative to src/screens.
set(KORVANE_CORRECTION_CARD_SOURCES
  results/correction_cards.cpp results/correction_cards.h
  results/correction_card_model.cpp results/correction_card_model.h
)
set(KORVANE_CORRECTION_CARD_QML_FILES
  results/CorrectionCard.qml results/AnswerSection.qml results/MatchingBlock.qml results/CodeBlock.qml
)
