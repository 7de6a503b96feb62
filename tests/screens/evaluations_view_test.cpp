// The evaluations list, real view over its controller, offscreen.
#include "support/test_main.h"

class EvaluationsViewTest : public QObject {
    Q_OBJECT
};

KORVANE_TEST_MAIN(EvaluationsViewTest)
#include "evaluations_view_test.moc"
