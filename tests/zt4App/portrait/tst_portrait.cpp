#include "zt4App/QuickTestSetup.h"

#include <QtQuickTest/quicktest.h>

// A folder given to the runner is searched with its subfolders, and each area of the portrait
// layout has a folder of its own below this one, with its own runner: this one runs the frame's file.
#undef QUICK_TEST_SOURCE_DIR
#define QUICK_TEST_SOURCE_DIR BuildPaths::source("tests/zt4App/portrait/tst_mframe.qml").toLocal8Bit().constData()

QUICK_TEST_MAIN_WITH_SETUP(tst_portrait, QuickTestSetup)

#include "zt4App/moc_QuickTestSetup.cpp"
