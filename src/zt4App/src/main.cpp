#include "AppStart.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

namespace {
// The window the entry loads; a portrait build gets the phone-shaped one, with the same context.
#ifdef ZT4_PORTRAIT
constexpr auto kMainWindow = "qrc:/zt4App/MMain.qml";
#else
constexpr auto kMainWindow = "qrc:/zt4App/Main.qml";
#endif
} // namespace

int main(int argc, char *argv[])
{
    return AppStart::runTerminal(argc, argv, kMainWindow);
}
