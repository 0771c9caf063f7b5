#pragma once

#include <QByteArray>

// What bench_coldstart and its plain peer, bench_coldstart_window, share: the window the peer draws
// and how a child is told its kind and its launch time.
namespace ColdStartWindow {

inline const char *const kKindVariable = "ZT4_COLDSTART_KIND";
// The parent's monotonic clock when it started the child, in nanoseconds.
inline const char *const kLaunchVariable = "ZT4_COLDSTART_LAUNCH";

// What the terminal's first frame is at its plainest: a window of Qt Quick's items alone (no controls
// module, as Main imports none), the size Main asks for, with one line of text in the default face.
inline const QByteArray kTextWindow = "import QtQuick\n"
                                      "Window { width: 1280; height: 776; visible: true\n"
                                      "    Text { x: 40; y: 40; font.pixelSize: 16; text: \"Вход\" } }\n";

} // namespace ColdStartWindow
