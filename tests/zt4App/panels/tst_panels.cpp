#include "zt4App/QuickTestSetup.h"

#include <QtQuickTest/quicktest.h>

QUICK_TEST_MAIN_WITH_SETUP(tst_panels, QuickTestSetup)

#include "zt4App/moc_QuickTestSetup.cpp"
