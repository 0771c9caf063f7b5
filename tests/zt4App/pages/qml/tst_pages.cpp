// Qt Quick tests of the main road's pages over a recording core: the pages'
// own rules (weight entry, the pay guard), with no services behind them.
#include "zt4App/RecordingCore.h"

#include <QtQuickTest/quicktest.h>

QUICK_TEST_MAIN_WITH_SETUP(tst_pages, RecordingCoreSetup)

#include "zt4App/moc_QuickTestSetup.cpp"
#include "zt4App/moc_RecordingCore.cpp"
