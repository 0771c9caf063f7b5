#include "ILogService.h"

#include "SecretScrubber.h"
#include "core/Logger.h"

#include <QReadWriteLock>

#include <cstdio>

std::atomic<ILogService *> ILogService::instance{nullptr};
std::atomic<int> ILogService::lvlToWrite{0};

namespace {

// Held for reading while a hook uses the instance, for writing while the
// instance goes away, so no hook touches a destroyed service.
QReadWriteLock instanceLock;

std::atomic<QtMessageHandler> previousHandler{nullptr};

// Set while this thread is inside a hook: a line logged meanwhile (by the
// console output or by the pool) is printed but never stored again.
thread_local bool inHook = false;

class HookScope
{
public:
    HookScope() { inHook = true; }
    ~HookScope() { inHook = false; }
    HookScope(const HookScope &) = delete;
    HookScope &operator=(const HookScope &) = delete;
};

int levelOf(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return Logger::Debug;
    case QtInfoMsg: return Logger::Info;
    case QtWarningMsg: return Logger::Warning;
    case QtCriticalMsg: return Logger::Critical;
    case QtFatalMsg: return Logger::Fatal;
    }
    return Logger::Debug;
}

void chain(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (const QtMessageHandler previous = previousHandler.load())
        previous(type, context, text);
    else
        ILogService::logToConsole(levelOf(type), qFormatLogMessage(type, context, text));
}

} // namespace

ILogService::ILogService(AppEnv *env, QObject *parent)
    : IService(parent), m_env(env)
{
}

ILogService::~ILogService()
{
    removeHooks();
    QWriteLocker lock(&instanceLock);
    ILogService *self = this;
    instance.compare_exchange_strong(self, nullptr);
}

void ILogService::runDB()
{
    m_writer.start();
}

QFuture<QList<LogRecord>> ILogService::queryLogs()
{
    return m_writer.read(LogWriter::defaultReadLimit);
}

bool ILogService::hooksInstalled() const
{
    return m_hooksInstalled;
}

void ILogService::installHooks()
{
    if (m_hooksInstalled || instance.load() != this)
        return;
    m_hooksInstalled = true;
    previousHandler = qInstallMessageHandler(&ILogService::messageHandler);
    Logger::writeToDb = &ILogService::messageHandlerV2;
}

void ILogService::removeHooks()
{
    if (!m_hooksInstalled)
        return;
    m_hooksInstalled = false;
    if (Logger::writeToDb == &ILogService::messageHandlerV2)
        Logger::writeToDb = nullptr;
    const QtMessageHandler current = qInstallMessageHandler(previousHandler.load());
    // Someone chained on top of this hook: leave theirs in place, it still
    // reaches the previous handler through this one.
    if (current != &ILogService::messageHandler)
        qInstallMessageHandler(current);
}

void ILogService::logToConsole(int level, const QString &text)
{
    Q_UNUSED(level)
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void ILogService::store(const QString &text, const QString &file, const QString &function, int line, int level)
{
    if (level < lvlToWrite.load(std::memory_order_relaxed))
        return;
    QReadLocker lock(&instanceLock);
    ILogService *service = instance.load();
    if (!service)
        return;
    // The process ends right after a fatal message: a pool task would come too late.
    if (level >= Logger::Fatal)
        LogWriter::writeNow(text, file, function, line, level);
    else
        service->m_writer.write(text, file, function, line, level);
}

void ILogService::messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (inHook || LogWriter::isBusy()) {
        chain(type, context, SecretScrubber::scrub(text));
        return;
    }
    HookScope scope;
    const QString clean = SecretScrubber::scrub(text);
    store(clean, context.file ? QString::fromUtf8(extractFileName(context.file)) : QStringLiteral(""),
          context.function ? QString::fromUtf8(context.function) : QStringLiteral(""), context.line, levelOf(type));
    chain(type, context, clean);
}

void ILogService::messageHandlerV2(const QString &text, const QByteArray &file, const QByteArray &function,
                                   int line, int level)
{
    const QString clean = SecretScrubber::scrub(text);
    if (inHook || LogWriter::isBusy()) {
        Logger::writeToQtLog(clean, file, function, line, level);
        return;
    }
    HookScope scope;
    store(clean, QString::fromUtf8(file), QString::fromUtf8(function), line, level);
    // Printed through Qt's message log like every other line; the Qt hook sees
    // inHook and does not store it a second time.
    Logger::writeToQtLog(clean, file, function, line, level);
}
