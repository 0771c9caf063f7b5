#pragma once

#include "core/Futures.h"
#include "core/IService.h"

#include <QFileInfo>
#include <QList>
#include <QString>

#include <atomic>

class AppEnv;
class QDateTime;
class ZTAPI;

// Crash dumps. A fatal-signal handler, installed first thing by the entry,
// writes "crash-hhmm-ddMMyyyy.dmp" (signal, backtrace, memory map) into the
// dump folder of the application's data folder and lets the process die of
// the signal. After the first exchange of the next start the service asks the
// user whether to send the dumps: yes zips and uploads each one and deletes it
// once the back office took it; no deletes them.
class CrashDumpService : public IService
{
    Q_OBJECT
public:
    CrashDumpService(AppEnv *env, ZTAPI *api, QObject *parent = nullptr);
    // Waits for archive steps in progress; uploads already handed over finish on their own.
    ~CrashDumpService() override;

    // Adds the process status and the detailed memory map to the next dump;
    // follows the terminal record's "is_full_dump".
    static std::atomic<bool> isFullDump;

    // Resolves and creates the dump folder (the default one when empty) and
    // installs the handler of SIGSEGV, SIGABRT, SIGBUS, SIGFPE and SIGILL on an
    // alternate stack, for the calling thread and every thread started later
    // (pool threads included), so a stack overflow still leaves a dump. Safe
    // to call before the application object exists.
    static void installHandler(const QString &dumpFolder = QString());
    // AppLocalDataLocation + "/dumps" of this application.
    static QString defaultDumpFolder();
    // Where dumps are written and looked for.
    static QString dumpFolder();
    // Points the handler and the service at another folder (created when missing).
    static void setDumpFolder(const QString &folder);
    // "crash-" + "hhmm-ddMMyyyy" of the local time + ".dmp".
    static QString dumpFileName(const QDateTime &localTime);
    // Zips the dump into the archive with libzip; 0 when the archive exists
    // afterwards (an archive already there is kept as it is).
    static int archive(const QString &dumpPath, const QString &archivePath);

    // The dumps and archives waiting in the dump folder, newest first.
    QFileInfoList pendingDumps() const;
    // Archives and uploads one dump (or a listed archive); on success deletes
    // the dump and its archive.
    VoidFuture sendDump(const QFileInfo &file);

public Q_SLOTS:
    // Offers the waiting dumps to the user.
    void run() override;
    void stop() override;

private:
    void answer(bool send, const QFileInfoList &files);

    ZTAPI *m_api;
    QList<QFuture<void>> m_archiving;
};
