#pragma once

#include <functional>

class QApplication;
class QmlAppCore;
class QGuiApplication;
class QCoreApplication;
class QQmlApplicationEngine;
class QUrl;
class SingleApplication;

namespace AppStart {
// Before any thread is made: blocks from 128 KiB up mapped on their own and given back when freed,
// and the heap's arenas left unlimited until limitHeapArenas(), so that the start's threads (the
// lock, the faces, the loader) each allocate in an arena of their own instead of
// taking turns at the GUI thread's lock.
void prepareHeap();
// Once the window is loaded: the threads made from then on share a few arenas. With one arena per
// pool thread (up to eight per core) each arena keeps the pages of the largest work it once did,
// so the resident memory grows with the day while the heap in use stays flat.
void limitHeapArenas();
// Identity set before the instance lock is taken (the data folder derives from it).
void setIdentity(QCoreApplication &app);
// Version set only once the lock is held.
void setVersion(QApplication &app);
// Takes the instance lock on a thread of its own, so that the faces' thread and the engine
// start meanwhile: the lock file is written through to the disk, which takes milliseconds, more
// on a terminal's flash storage.
void beginInstanceLock(SingleApplication &guard);
// Whether this process holds the lock (waiting for beginInstanceLock()); before the engine.
bool awaitInstanceLock();
// Finishes what was begun for a start that cannot go on (the faces, the window's compile), so
// that the process can end.
void abandonStart();
// Starts registering the interface family's four faces on a thread of their own, so that the
// engine and the core are made meanwhile.
void beginInterfaceFont();
// The interface's family, registered (waiting for beginInterfaceFont(), or at once without it) and
// made the default, so that plain texts use it as the controls do. Before the window loads: faces
// added once text is drawn make Qt 6.4 lay it out anew while the render thread draws it.
void useInterfaceFont(QGuiApplication &app);
// Makes the font engines of the login page's type (after useInterfaceFont()) while the window is
// still compiling, answering the loader meanwhile: its texts then find them made.
void prepareLoginText(const QApplication &app);
// Loads the image format plugins on the GUI thread while the window compiles (after
// prepareLoginText()), answering the loader before and after: the window's first picture would
// load them all as its objects are made. The first frame imports none of Qt's controls: their
// plugins come with the page stack, after it, on the engine's loader thread, which loads the one
// small plugin before it too (QtQml's WorkerScript).
void loadImageFormats();
// Settles a new application engine (its own first load made, Qt's file selector taken off, the
// core's URL interceptor in place), then starts compiling the window's file and its imports on the
// engine's loader thread, so that the core is made and the faces are registered meanwhile; the
// engine's own load then finds the file's type built or being built and waits only for the rest.
void beginWindowLoad(QQmlApplicationEngine &engine, const QUrl &url);
// Answers what the loader asks of the GUI thread while it compiles the window (each module's
// plugin is initialised on the GUI thread): called between the steps made meanwhile.
void answerWindowLoad();
// Lets go of what beginWindowLoad() held, once the engine has loaded the window.
void endWindowLoad();
// Platforms without a permission API simply go on.
void requestBluetoothPermission();

// Shown the start once the window is loaded, before the event loop runs (a benchmark's watch).
using Started = std::function<void(QApplication &app, QQmlApplicationEngine &engine, QmlAppCore *core)>;
// The terminal's whole start and its run to the exit code, with the window at windowUrl: the entry's
// and a benchmark's alike. The arguments must outlive the call.
int runTerminal(int &argc, char *argv[], const char *windowUrl, const Started &started = {});
} // namespace AppStart
