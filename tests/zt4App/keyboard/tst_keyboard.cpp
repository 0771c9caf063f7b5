#include "zt4App/QuickTestSetup.h"

// The cases stand next to this runner.
#define QUICK_TEST_SOURCE_DIR BuildPaths::source("tests/zt4App/keyboard").toLocal8Bit().constData()

#include <QtQuickTest/quicktest.h>

QUICK_TEST_MAIN_WITH_SETUP(tst_keyboard, QuickTestSetup)

#include "zt4App/moc_QuickTestSetup.cpp"
