#pragma once

#include <QByteArray>

// What bench_coldstart and its plain peer, bench_coldstart_window, share: the windows the peer draws
// and how a child is told its kind and its launch time.
namespace ColdStartWindow {

inline const char *const kKindVariable = "ZT4_COLDSTART_KIND";
// The parent's monotonic clock when it started the child, in nanoseconds.
inline const char *const kLaunchVariable = "ZT4_COLDSTART_LAUNCH";

// An empty window the size Main asks for, so both draw the same area.
inline const QByteArray kEmptyWindow = "import QtQuick\n"
                                       "import QtQuick.Controls\n"
                                       "ApplicationWindow { width: 1280; height: 776; visible: true }\n";
// The same window with one line of text in the default face.
inline const QByteArray kTextWindow = "import QtQuick\n"
                                      "import QtQuick.Controls\n"
                                      "ApplicationWindow { width: 1280; height: 776; visible: true\n"
                                      "    Text { x: 40; y: 40; font.pixelSize: 16; text: \"Вход\" } }\n";

} // namespace ColdStartWindow
