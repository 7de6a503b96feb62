// The start guidelines dialog, real view over its state, offscreen.
#include "support/test_main.h"

class GuidelinesViewTest : public QObject {
    Q_OBJECT
};

KORVANE_TEST_MAIN(GuidelinesViewTest)
#include "guidelines_view_test.moc"
