#include "AtolKkt_Driver.h"

#include "core/Logger.h"
#include "core/PoolWork.h"
#include "env/configs/BuiltInSettings.h"
#include "services/kkt/base/KktException.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QLibrary>
#include <QMutex>
#include <QPromise>
#include <QRecursiveMutex>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using Handle = void *;
using CreateFn = int (*)(Handle *);
using DestroyFn = void (*)(Handle *);
using HandleFn = int (*)(Handle);
using SetSettingsFn = int (*)(Handle, const wchar_t *);
using SetParamStrFn = void (*)(Handle, int, const wchar_t *);
using GetParamStrFn = int (*)(Handle, int, wchar_t *, int);
using ErrorDescriptionFn = int (*)(Handle, wchar_t *, int);

constexpr int firstAnswerBuffer = 256;
constexpr int firstDescriptionBuffer = 128;

std::runtime_error failure(const QString &text)
{
    return std::runtime_error(text.toStdString());
}

// Loaded libraries stay loaded for the rest of the process.
QLibrary *loadLibrary(const QString &path)
{
    static QMutex mutex;
    static QHash<QString, QLibrary *> loaded;
    QMutexLocker lock(&mutex);
    if (QLibrary *library = loaded.value(path))
        return library;
    auto *library = new QLibrary(path);
    if (!library->load()) {
        Logger::debugInfo(library->errorString(), ZT_FILE, "loadLibrary", __LINE__, Logger::Warning);
        delete library;
        return nullptr;
    }
    loaded.insert(path, library);
    return library;
}

// Reads a wide text whose length the library reports, enlarging the buffer once.
template<typename Read>
QString readText(int firstSize, Read read)
{
    std::vector<wchar_t> buffer(size_t(firstSize), L'\0');
    const int needed = read(buffer.data(), firstSize);
    if (needed > firstSize) {
        buffer.assign(size_t(needed), L'\0');
        read(buffer.data(), needed);
    }
    buffer.back() = L'\0';
    return QString::fromWCharArray(buffer.data());
}

} // namespace

struct AtolKkt_Driver::Binding
{
    CreateFn create = nullptr;
    DestroyFn destroy = nullptr;
    SetSettingsFn setSettings = nullptr;
    HandleFn open = nullptr;
    HandleFn close = nullptr;
    HandleFn isOpened = nullptr;
    SetParamStrFn setParamStr = nullptr;
    HandleFn processJson = nullptr;
    GetParamStrFn getParamStr = nullptr;
    HandleFn errorCode = nullptr;
    ErrorDescriptionFn errorDescription = nullptr;
    Handle handle = nullptr;
    std::atomic<bool> opened = false;

    ~Binding()
    {
        if (!handle)
            return;
        if (isOpened(handle) != 0)
            close(handle);
        destroy(&handle);
    }
};

struct AtolKkt_Driver::Owner
{
    // Recursive: a receiver on the worker may start the next operation at once.
    QRecursiveMutex mutex;
    AtolKkt_Driver *driver = nullptr;
};

QString AtolKkt_Driver::defaultLibraryPath()
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("libfptr10.so"));
}

QString AtolKkt_Driver::libraryPath()
{
    return BuiltInSettings::value(libraryPathKey, defaultLibraryPath());
}

AtolKkt_Driver::AtolKkt_Driver(QObject *parent)
    : AtolKkt_Driver(libraryPath(), parent)
{
}

AtolKkt_Driver::AtolKkt_Driver(const QString &libraryPath, QObject *parent)
    : AbstractAtolKktDriver(parent)
    , m_binding(std::make_shared<Binding>())
    , m_owner(std::make_shared<Owner>())
{
    const QString fileName = QFileInfo(libraryPath).fileName();
    // A relative path would be looked up from the current folder.
    QLibrary *library = QFileInfo(libraryPath).isAbsolute() ? loadLibrary(libraryPath) : nullptr;
    if (!library)
        throw failure(QStringLiteral("%1 not found").arg(fileName.isEmpty() ? libraryPath : fileName));

    Binding &b = *m_binding;
    const auto resolve = [library](auto &function, const char *name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library->resolve(name));
        if (!function)
            throw failure(QStringLiteral("method %1() not found").arg(QLatin1String(name)));
    };
    resolve(b.create, "libfptr_create");
    resolve(b.destroy, "libfptr_destroy");
    resolve(b.setSettings, "libfptr_set_settings");
    resolve(b.open, "libfptr_open");
    resolve(b.close, "libfptr_close");
    resolve(b.isOpened, "libfptr_is_opened");
    resolve(b.setParamStr, "libfptr_set_param_str");
    resolve(b.processJson, "libfptr_process_json");
    resolve(b.getParamStr, "libfptr_get_param_str");
    resolve(b.errorCode, "libfptr_error_code");
    resolve(b.errorDescription, "libfptr_error_description");

    Handle handle = nullptr;
    const int created = b.create(&handle);
    if (created == -2)
        throw failure(QStringLiteral("Invalid [id] format"));
    if (created != 0 || !handle)
        throw failure(QStringLiteral("Can`t create driver handle"));
    b.handle = handle;
    m_owner->driver = this;
}

AtolKkt_Driver::~AtolKkt_Driver()
{
    // Waits only for a worker that is signalling through this object right now;
    // a library call in flight keeps the binding and closes it when it returns.
    QMutexLocker lock(&m_owner->mutex);
    m_owner->driver = nullptr;
}

void AtolKkt_Driver::setSettings(const QJsonObject &settings)
{
    if (busy) {
        Q_EMIT error(tr("изменение настроек отменено, ККТ занят"));
        return;
    }
    const std::wstring text = QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Indented)).toStdWString();
    m_binding->setSettings(m_binding->handle, text.c_str());
}

void AtolKkt_Driver::atolConnect()
{
    openOrClose(true);
}

void AtolKkt_Driver::atolDisconnect()
{
    openOrClose(false);
}

void AtolKkt_Driver::openOrClose(bool open)
{
    if (busy) {
        Q_EMIT error(open ? tr("подключение отменено, ККТ занят") : tr("отключение отменено, ККТ занят"));
        return;
    }
    busy = true;
    Q_EMIT busyChanged(true);
    std::shared_ptr<Binding> binding = m_binding;
    std::shared_ptr<Owner> owner = m_owner;
    QThreadPool::globalInstance()->start([binding, owner, open] {
        if (open)
            binding->open(binding->handle);
        else
            binding->close(binding->handle);
        const bool outcome = binding->isOpened(binding->handle) != 0;
        binding->opened = outcome;
        QMutexLocker lock(&owner->mutex);
        if (AtolKkt_Driver *driver = owner->driver) {
            driver->busy = false;
            Q_EMIT driver->busyChanged(false);
            Q_EMIT driver->connectStateChanged(outcome);
        }
    });
}

QFuture<AbstractAtolKktDriver::AtolAnswer> AtolKkt_Driver::execTask(const QString &task)
{
    // Finished on the pool, held for the continuations the device's thread attaches at once.
    auto promise = std::make_shared<PoolWork::HeldPromise<AtolAnswer>>();
    promise->start();
    QFuture<AtolAnswer> future = promise->future();
    if (busy) {
        Q_EMIT error(tr("выполнение задачи отменено, ККТ занят"));
        promise->setException(KktException(KktException::Busy, 0, QString()));
        promise->finish();
        return future;
    }
    busy = true;
    Q_EMIT busyChanged(true);
    std::shared_ptr<Binding> binding = m_binding;
    std::shared_ptr<Owner> owner = m_owner;
    QThreadPool::globalInstance()->start([binding, owner, promise, task] {
        Binding &b = *binding;
        const Handle handle = b.handle;
        const std::wstring text = task.toStdWString();
        b.setParamStr(handle, jsonDataParam, text.c_str());
        AtolAnswer answer;
        if (b.processJson(handle) == 0) {
            answer.answer = readText(firstAnswerBuffer, [&b, handle](wchar_t *buffer, int size) {
                return b.getParamStr(handle, jsonDataParam, buffer, size);
            });
        }
        // Read before the flag is cleared, so a next operation cannot overwrite them.
        answer.errorCode = b.errorCode(handle);
        answer.description = readText(firstDescriptionBuffer, [&b, handle](wchar_t *buffer, int size) {
            return b.errorDescription(handle, buffer, size);
        });
        {
            QMutexLocker lock(&owner->mutex);
            if (AtolKkt_Driver *driver = owner->driver) {
                driver->busy = false;
                Q_EMIT driver->busyChanged(false);
            }
        }
        promise->addResult(answer);
        promise->finish();
    });
    return future;
}

bool AtolKkt_Driver::connected()
{
    return m_binding->opened;
}
