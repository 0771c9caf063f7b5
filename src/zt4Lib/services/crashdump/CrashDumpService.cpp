#include "CrashDumpService.h"

#include "core/Logger.h"
#include "core/PoolWork.h"
#include "core/exceptions/AppException.h"
#include "env/AppEnv.h"
#include "services/api/ZTAPI.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QStandardPaths>
#include <QThreadPool>

#include <zip.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <new>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

std::atomic<bool> CrashDumpService::isFullDump{false};

namespace {

// Everything the handler reads is prepared beforehand: it may only make
// async-signal-safe calls in a process that may be damaged.
constexpr size_t kPathCapacity = 4096;
char dumpFolderBuffer[kPathCapacity] = {};
std::atomic<long> utcOffsetSeconds{0};
constexpr size_t kAlternateStackSize = 128 * 1024;
alignas(16) char alternateStack[kAlternateStackSize];
// Set once the handler is installed: from then on every new thread gets an
// alternate stack of its own (the setting is per thread and not inherited).
std::atomic<bool> threadStacksWanted{false};
const int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

QMutex folderMutex;
QString currentFolder;

// --- async-signal-safe helpers -------------------------------------------

size_t textLength(const char *text)
{
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

void writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written <= 0)
            return;
        data += written;
        size -= size_t(written);
    }
}

void writeText(int fd, const char *text)
{
    writeAll(fd, text, textLength(text));
}

// Decimal digits of value into out (at least width digits); answers the count.
size_t formatNumber(char *out, unsigned long long value, size_t width = 1)
{
    char digits[24];
    size_t n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0 || n < width);
    for (size_t i = 0; i < n; ++i)
        out[i] = digits[n - 1 - i];
    return n;
}

void writeNumber(int fd, long long value)
{
    char text[32];
    size_t n = 0;
    if (value < 0) {
        text[n++] = '-';
        value = -value;
    }
    n += formatNumber(text + n, (unsigned long long)value);
    writeAll(fd, text, n);
}

void writeHex(int fd, unsigned long long value)
{
    char text[2 + 16];
    text[0] = '0';
    text[1] = 'x';
    for (int i = 0; i < 16; ++i)
        text[2 + i] = "0123456789abcdef"[(value >> (60 - 4 * i)) & 0xf];
    writeAll(fd, text, sizeof text);
}

void copyFile(int fd, const char *path)
{
    const int in = ::open(path, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(in, buffer, sizeof buffer)) > 0)
        writeAll(fd, buffer, size_t(n));
    ::close(in);
}

// Civil date of a day count since 1970-01-01 (proleptic Gregorian).
void civilFromDays(long long days, int *year, int *month, int *day)
{
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    *day = int(doy - (153 * mp + 2) / 5 + 1);
    *month = int(mp < 10 ? mp + 3 : mp - 9);
    *year = int(yoe + era * 400 + (*month <= 2 ? 1 : 0));
}

// "<folder>/crash-hhmm-ddMMyyyy.dmp" of the local time, with the UTC offset
// taken beforehand (localtime is not safe in a signal handler).
void buildDumpPath(char *out, size_t capacity)
{
    const size_t folderLength = textLength(dumpFolderBuffer);
    if (folderLength + 32 >= capacity) {
        out[0] = '\0';
        return;
    }
    std::memcpy(out, dumpFolderBuffer, folderLength);
    size_t n = folderLength;
    const long long local = (long long)time(nullptr) + utcOffsetSeconds.load();
    long long days = local / 86400;
    long long secondOfDay = local % 86400;
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        days -= 1;
    }
    int year, month, day;
    civilFromDays(days, &year, &month, &day);
    const char prefix[] = "/crash-";
    std::memcpy(out + n, prefix, sizeof prefix - 1);
    n += sizeof prefix - 1;
    n += formatNumber(out + n, (unsigned long long)(secondOfDay / 3600), 2);
    n += formatNumber(out + n, (unsigned long long)(secondOfDay % 3600 / 60), 2);
    out[n++] = '-';
    n += formatNumber(out + n, (unsigned long long)day, 2);
    n += formatNumber(out + n, (unsigned long long)month, 2);
    n += formatNumber(out + n, (unsigned long long)year, 4);
    const char suffix[] = ".dmp";
    std::memcpy(out + n, suffix, sizeof suffix);
}

void fatalSignalHandler(int signal, siginfo_t *info, void *)
{
    static volatile sig_atomic_t handling = 0;
    if (!handling) {
        handling = 1;
        char path[kPathCapacity + 64];
        buildDumpPath(path, sizeof path);
        const int fd = path[0] ? ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600) : -1;
        if (fd >= 0) {
            writeText(fd, "Zentor Terminal crash dump\nsignal: ");
            writeNumber(fd, signal);
            writeText(fd, "\naddress: ");
            writeHex(fd, info ? (unsigned long long)(quintptr)info->si_addr : 0);
            writeText(fd, "\npid: ");
            writeNumber(fd, getpid());
            writeText(fd, "\ntime: ");
            writeNumber(fd, (long long)time(nullptr));
            writeText(fd, "\n\nbacktrace:\n");
            void *frames[128];
            const int count = backtrace(frames, 128);
            // Raw addresses, read against the maps below: naming them here takes the loader's lock,
            // which a thread loading a library may hold while it waits for what the crashed thread holds.
            for (int i = 0; i < count; ++i) {
                writeHex(fd, (unsigned long long)(quintptr)frames[i]);
                writeText(fd, "\n");
            }
            writeText(fd, "\nmaps:\n");
            copyFile(fd, "/proc/self/maps");
            if (CrashDumpService::isFullDump.load()) {
                writeText(fd, "\nstatus:\n");
                copyFile(fd, "/proc/self/status");
                writeText(fd, "\nsmaps:\n");
                copyFile(fd, "/proc/self/smaps");
            }
            ::close(fd);
        }
    }
    // SA_RESETHAND has put the default action back: the signal, blocked while
    // this handler runs, ends the process as soon as the handler returns.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// --- an alternate signal stack for every thread --------------------------
//
// A stack overflow leaves the handler no stack to run on unless the thread
// has an alternate one. The pool threads are started inside Qt, so thread
// creation itself is wrapped: the process's pthread_create (which Qt calls)
// starts each thread through startWithAlternateStack.

// Gives the calling thread an alternate stack; answers the mapping to release
// when the thread ends, or nullptr when it had one already or none could be made.
void *installThreadAlternateStack()
{
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE))
        return nullptr;
    void *memory = mmap(nullptr, kAlternateStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK,
                        -1, 0);
    if (memory == MAP_FAILED)
        return nullptr;
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = kAlternateStackSize;
    if (sigaltstack(&stack, nullptr) != 0) {
        munmap(memory, kAlternateStackSize);
        return nullptr;
    }
    return memory;
}

// Also runs when the thread leaves through pthread_exit or cancellation.
struct ThreadAlternateStack
{
    void *memory = installThreadAlternateStack();
    ThreadAlternateStack() = default;
    ThreadAlternateStack(const ThreadAlternateStack &) = delete;
    ThreadAlternateStack &operator=(const ThreadAlternateStack &) = delete;
    ~ThreadAlternateStack()
    {
        if (!memory)
            return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        munmap(memory, kAlternateStackSize);
    }
};

// Not in a sanitizer's build: its own thread creation would be passed by, and a
// thread it never saw start ends the process at its first instrumented call.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define ZT4_WRAPS_THREAD_CREATION 0
#else
#define ZT4_WRAPS_THREAD_CREATION 1
#endif

#if ZT4_WRAPS_THREAD_CREATION
struct ThreadStart
{
    void *(*routine)(void *);
    void *argument;
};

void *startWithAlternateStack(void *raw)
{
    const ThreadStart start = *static_cast<ThreadStart *>(raw);
    delete static_cast<ThreadStart *>(raw);
    const ThreadAlternateStack stack;
    return start.routine(start.argument);
}

using ThreadCreate = int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);

ThreadCreate nextThreadCreate()
{
    static const ThreadCreate next = reinterpret_cast<ThreadCreate>(dlsym(RTLD_NEXT, "pthread_create"));
    return next;
}
#endif

void refreshUtcOffset()
{
    utcOffsetSeconds.store(QDateTime::currentDateTime().offsetFromUtc());
}

void storeFolder(const QString &folder)
{
    QDir().mkpath(folder);
    const QByteArray encoded = QFile::encodeName(folder);
    QMutexLocker lock(&folderMutex);
    currentFolder = folder;
    // A path too long for the buffer leaves the handler without a dump rather
    // than writing a truncated name somewhere else.
    if (size_t(encoded.size()) < kPathCapacity) {
        std::memcpy(dumpFolderBuffer, encoded.constData(), size_t(encoded.size()));
        dumpFolderBuffer[encoded.size()] = '\0';
    } else {
        dumpFolderBuffer[0] = '\0';
    }
}

} // namespace

// Takes the place of the C library's thread creation for the whole process;
// until the handler is installed it only passes the call on.
#if ZT4_WRAPS_THREAD_CREATION
int pthread_create(pthread_t *thread, const pthread_attr_t *attributes, void *(*routine)(void *),
                   void *argument) noexcept
{
    const ThreadCreate next = nextThreadCreate();
    if (!next)
        return EAGAIN;
    if (!threadStacksWanted.load())
        return next(thread, attributes, routine, argument);
    auto *start = new (std::nothrow) ThreadStart{routine, argument};
    if (!start)
        return next(thread, attributes, routine, argument);
    const int result = next(thread, attributes, &startWithAlternateStack, start);
    if (result != 0)
        delete start;
    return result;
}
#endif
#undef ZT4_WRAPS_THREAD_CREATION

CrashDumpService::CrashDumpService(AppEnv *env, ZTAPI *api, QObject *parent)
    : IService(parent), m_api(api)
{
    connect(
        &env->terminalConfig, &PrivateEnvVariable::changed, this,
        [env] { isFullDump.store(env->terminalConfig.value().is_full_dump); }, Qt::DirectConnection);
    refreshUtcOffset();
}

CrashDumpService::~CrashDumpService()
{
    for (QFuture<void> &step : m_archiving)
        step.waitForFinished();
}

void CrashDumpService::installHandler(const QString &dumpFolder)
{
    storeFolder(dumpFolder.isEmpty() ? defaultDumpFolder() : dumpFolder);
    refreshUtcOffset();
    // backtrace() loads its unwinder on first use, which allocates: do it now.
    void *frames[1];
    backtrace(frames, 1);

    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    stack.ss_flags = 0;
    sigaltstack(&stack, nullptr);
    threadStacksWanted.store(true);

    struct sigaction action{};
    action.sa_sigaction = &fatalSignalHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    for (int signal : kFatalSignals)
        sigaction(signal, &action, nullptr);
}

QString CrashDumpService::defaultDumpFolder()
{
    // Before the application object exists the entry has not set the
    // identity yet; the data folder derives from it, so lend it for the lookup.
    const bool lend = QCoreApplication::applicationName().isEmpty();
    if (lend) {
        QCoreApplication::setOrganizationName(QStringLiteral("Zentor"));
        QCoreApplication::setApplicationName(QStringLiteral("Zentor Terminal V4"));
    }
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/dumps");
    if (lend) {
        QCoreApplication::setOrganizationName(QString());
        QCoreApplication::setApplicationName(QString());
    }
    return folder;
}

QString CrashDumpService::dumpFolder()
{
    {
        QMutexLocker lock(&folderMutex);
        if (!currentFolder.isEmpty())
            return currentFolder;
    }
    return defaultDumpFolder();
}

void CrashDumpService::setDumpFolder(const QString &folder)
{
    storeFolder(folder);
}

QString CrashDumpService::dumpFileName(const QDateTime &localTime)
{
    return QStringLiteral("crash-") + localTime.toString(QStringLiteral("hhmm-ddMMyyyy")) + QStringLiteral(".dmp");
}

int CrashDumpService::archive(const QString &dumpPath, const QString &archivePath)
{
    if (QFileInfo::exists(archivePath))
        return 0;
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!zip)
        return 1;
    zip_source_t *source = zip_source_file(zip, QFile::encodeName(dumpPath).constData(), 0, -1);
    if (!source) {
        zip_discard(zip);
        return 2;
    }
    const QByteArray entry = QFileInfo(dumpPath).fileName().toUtf8();
    if (zip_file_add(zip, entry.constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(source);
        zip_discard(zip);
        return 3;
    }
    if (zip_close(zip) < 0) {
        zip_discard(zip);
        QFile::remove(archivePath);
        return 4;
    }
    return 0;
}

QFileInfoList CrashDumpService::pendingDumps() const
{
    const QDir folder(dumpFolder());
    return folder.entryInfoList({QStringLiteral("crash-*.dmp"), QStringLiteral("crash-*.zip")},
                                QDir::Files | QDir::NoDotAndDotDot, QDir::Time);
}

void CrashDumpService::run()
{
    ZT_SCOPE("CrashDumpService::run");
    refreshUtcOffset();
    const QFileInfoList files = pendingDumps();
    if (files.isEmpty())
        return;
    QPointer<CrashDumpService> self(this);
    Q_EMIT request(tr("Программа неожиданно завершилась"), tr("Отправить информацию о сбое?"),
                   [self, files](bool send) {
                       if (self)
                           self->answer(send, files);
                   });
}

void CrashDumpService::stop()
{
}

void CrashDumpService::answer(bool send, const QFileInfoList &files)
{
    if (!send) {
        for (const QFileInfo &file : files)
            QFile::remove(file.absoluteFilePath());
        return;
    }
    // A dump and the archive left by an earlier attempt go once, as the archive.
    QSet<QString> sent;
    for (const QFileInfo &file : files) {
        const QString key = file.absolutePath() + QLatin1Char('/') + file.completeBaseName();
        if (sent.contains(key))
            continue;
        sent.insert(key);
        const QFileInfo dump(key + QStringLiteral(".dmp"));
        sendDump(dump.exists() ? dump : file);
    }
}

VoidFuture CrashDumpService::sendDump(const QFileInfo &file)
{
    const QString dumpPath = file.absoluteFilePath();
    const QString archivePath = file.suffix() == QLatin1String("zip")
                                    ? dumpPath
                                    : file.absolutePath() + QLatin1Char('/') + file.completeBaseName()
                                          + QStringLiteral(".zip");
    ZTAPI *api = m_api;
    QFuture<QFuture<QJsonObject>> started = PoolWork::run(QThreadPool::globalInstance(), [api, dumpPath, archivePath]() {
        const int code = archive(dumpPath, archivePath);
        // A dump that cannot be zipped goes as it is.
        return api->requestUpload(QStringLiteral("dump"), code == 0 ? archivePath : dumpPath);
    });
    m_archiving.removeIf([](const QFuture<void> &f) { return f.isFinished(); });
    m_archiving << QFuture<void>(started);

    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    auto *watcher = new QFutureWatcher<QJsonObject>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, promise, dumpPath, archivePath]() {
        try {
            watcher->future().waitForFinished();
            // Cancelled without a failure: nothing is known to have arrived.
            if (watcher->future().isCanceled())
                throw AppException();
            Q_EMIT push(PushType::Access, tr("Лог падения отправлен"));
            QFile::remove(dumpPath);
            QFile::remove(archivePath);
        } catch (const AppException &e) {
            Logger::debugInfo(QStringLiteral("\"%1\" \"%2\"").arg(e.message(), e.description()), ZT_FILE,
                              "CrashDumpService::sendDump", __LINE__, Logger::Warning);
            Q_EMIT push(PushType::Error, e.message());
        } catch (const QException &) {
            Q_EMIT push(PushType::Error, AppException().message());
        }
        promise->finish();
        watcher->deleteLater();
    });
    watcher->setFuture(PoolWork::unwrap(started));
    return promise->future();
}
