// The hub and its settings dialog, real views over their controllers, offscreen.
#include "support/test_main.h"

class HubViewTest : public QObject {
    Q_OBJECT
};

KORVANE_TEST_MAIN(HubViewTest)
#include "hub_view_test.moc"
