// The sign-in and registration screens, real views over their controllers, offscreen.
#include "support/test_main.h"

class AccountViewsTest : public QObject {
    Q_OBJECT
};

KORVANE_TEST_MAIN(AccountViewsTest)
#include "account_views_test.moc"
