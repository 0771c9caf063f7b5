// Qt Quick tests of the portrait orders screens, over the recording core as
// `appCore`: the cases set the page controllers and the environment the screens read.
#include "zt4App/RecordingCore.h"

#include <QtQuickTest/quicktest.h>

QUICK_TEST_MAIN_WITH_SETUP(tst_portraitorders, RecordingCoreSetup)

#include "zt4App/moc_QuickTestSetup.cpp"
#include "zt4App/moc_RecordingCore.cpp"
