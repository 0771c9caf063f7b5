#include "zt4App/QuickTestSetup.h"

#include <QtQuickTest>

QUICK_TEST_MAIN_WITH_SETUP(tst_portraitsettings, QuickTestSetup)

#include "zt4App/moc_QuickTestSetup.cpp"
