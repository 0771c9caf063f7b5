// Qt Quick tests of the portrait entry pages over the recording core: the flows they start, the
// answers they get, and what each answer shows.
#include "zt4App/RecordingCore.h"

#include <QtQuickTest/quicktest.h>

QUICK_TEST_MAIN_WITH_SETUP(tst_portraitshell, RecordingCoreSetup)

#include "zt4App/moc_QuickTestSetup.cpp"
#include "zt4App/moc_RecordingCore.cpp"
