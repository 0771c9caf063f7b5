#pragma once

#include "core/GuiSteps.h"
#include "core/Held.h"
#include "core/Logger.h"
#include "core/PoolWork.h"
#include "core/exceptions/TextException.h"
#include "services/device/DeviceRows.h"

#include <QAbstractListModel>
#include <QCoreApplication>
#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QPromise>
#include <QSqlRecord>
#include <QStringList>
#include <QThread>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

class SyncModel;

// The devices of one kind on this terminal (its own rows of the kind's table
// and the shared ones) as live objects, and the list model of their settings
// page. Loading, adding or replacing, removing, finding and holding a device
// are written here once; a registry says how it makes a device of a type word,
// how it wires and starts one, and how one it lets go of ends.
//
// The list changes on the registry's thread only, each change announced to
// the model's views; lookups from other threads read it under the lock, and a
// hold taken under that lock keeps the device alive for the operation it runs.
// A device's row and its queue row for the back office are written together;
// once its row is written as removed, nothing the device still reports writes it again.
template <typename Device, typename Model = QAbstractListModel>
class DeviceRegistry : public Model
{
public:
    // When an added or edited device takes up its work.
    enum class Going {
        // At once, before its row is written, for a device that owns a port:
        // the one it replaces lets the port go first. A refused write drops
        // an added device; a replacement keeps its place (see refused).
        AtOnce,
        // Once its row is written; a refused write leaves the list as it was.
        OnceStored,
    };

    // The list is not touched here: each registry ends its devices its own way.
    ~DeviceRegistry() override = default;

    void setTerminalUserId(int terminalUserId) { m_terminalUserId = terminalUserId; }
    int terminalUserId() const { return m_terminalUserId; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        Q_UNUSED(parent)
        return count();
    }

    int count() const
    {
        QMutexLocker lock(&m_mutex);
        return int(m_devices.size());
    }

    Device *at(int row) const
    {
        QMutexLocker lock(&m_mutex);
        return row >= 0 && row < m_devices.size() ? m_devices.at(row) : nullptr;
    }

    // The first device whose uuid is exactly this one, or null.
    Device *byUuid(const QString &uuid) const
    {
        return firstWhere([&uuid](const Device *device) { return device->uuid == uuid; });
    }

    int indexOf(const QString &uuid) const
    {
        QMutexLocker lock(&m_mutex);
        for (int row = 0; row < m_devices.size(); ++row) {
            if (m_devices.at(row)->uuid == uuid)
                return row;
        }
        return -1;
    }

    // A copy of the list; the objects stay the registry's.
    QList<Device *> devices() const
    {
        QMutexLocker lock(&m_mutex);
        return m_devices;
    }

    // Purges the soft-deleted rows, then builds a device for each live row of
    // this terminal of a type the registry knows; fails with the database
    // error and keeps the list.
    QFuture<void> update()
    {
        ZT_SCOPE("update");
        return thenHere<void>(DeviceRows::load(Device::staticTableName, m_terminalUserId),
                              [this](const QFuture<QList<QSqlRecord>> &read) { install(read.result()); });
    }

    // Lets every device go (each closes its connection or port); the rows stay. A later
    // update() builds them again.
    void dropAll() { install({}); }

    // Adds a device (no "uuid") or replaces the one with that uuid in its row,
    // keeping its uuid and creation time; answers the device now listed.
    QFuture<Device *> upsert(const QJsonObject &settings)
    {
        ZT_SCOPE("upsert");
        const QString uuid = settings.value(QLatin1String("uuid")).toString();
        return uuid.isEmpty() ? add(settings) : replace(uuid, settings);
    }

    // Soft-deletes the device's row and queues it, then drops the device; the
    // next reload purges the row. A refused write leaves the device as it was.
    QFuture<void> remove(const QString &uuid)
    {
        ZT_SCOPE("remove");
        Device *device = byUuid(uuid);
        if (!device)
            return GuiSteps::failed<void>(notFound());
        // The row is written as removed; the live device stays as it is.
        const qint64 deletedAt = device->deleted_at;
        const qint64 updatedAt = device->updated_at;
        markRemoved(*device, DeviceRows::now());
        QFuture<void> saved = save(*device, false);
        device->deleted_at = deletedAt;
        device->updated_at = updatedAt;
        QPointer<Device> guard(device);
        return thenHere<void>(saved, [this, guard](QFuture<void> done) {
            done.waitForFinished();
            // The list may have changed meanwhile: take the device's row now, if it is still there.
            const int row = guard ? rowOf(guard.data()) : -1;
            if (row < 0)
                return;
            this->beginRemoveRows(QModelIndex(), row, row);
            {
                QMutexLocker lock(&m_mutex);
                m_devices.removeAt(row);
            }
            this->endRemoveRows();
            drop(guard.data());
        });
    }

protected:
    // typeKey names the settings key (and the column) holding the type word;
    // columnKeys are the settings keys stored in columns of their own, taken
    // out of the settings before the rest becomes the device's data.
    DeviceRegistry(Going going, const QString &typeKey, const QStringList &columnKeys, SyncModel *syncModel,
                   QObject *parent)
        : Model(parent)
        , m_going(going)
        , m_typeKey(typeKey)
        , m_columnKeys(columnKeys)
        , m_syncModel(syncModel)
    {
    }

    // The device of a type word built from its settings; null for a word the registry does not know.
    virtual Device *make(const QString &type, const QJsonObject &settings) const = 0;
    // Takes a device the list no longer holds (or never held) out of service.
    virtual void drop(Device *device) = 0;
    // Follows a device's signals; done once for every device made, before it is started.
    virtual void wire(Device *device) { Q_UNUSED(device) }
    // Opens the device for work, once the one it replaces has let go;
    // reloaded tells a device built by a reload from one added or edited.
    virtual void start(Device *device, bool reloaded)
    {
        Q_UNUSED(device)
        Q_UNUSED(reloaded)
    }
    // A device added and started before its row was stored is listed now: what it reached
    // meanwhile was no row's to tell.
    virtual void listedAfterStart(Device *device) { Q_UNUSED(device) }
    // Sets what a device's constructor does not read from the settings.
    virtual void describe(Device *made, const QJsonObject &settings) const
    {
        Q_UNUSED(made)
        Q_UNUSED(settings)
    }
    // The settings an edited device is made from, given the one it replaces.
    virtual QJsonObject edited(const QJsonObject &settings, const Device &old) const
    {
        Q_UNUSED(old)
        return settings;
    }
    // A replacement that went live at once and whose row was refused; stored
    // is what the table still holds (the old device's JSON with its data).
    // It keeps its place unless the registry puts something else there.
    virtual void refused(Device *replacement, const QJsonObject &stored)
    {
        Q_UNUSED(replacement)
        Q_UNUSED(stored)
    }
    // Whether a device read from its row is listed; one that is not is deleted unwired and unstarted.
    virtual bool keeps(const Device *device) const
    {
        Q_UNUSED(device)
        return true;
    }
    // Marks the device's row as removed before it is written.
    virtual void markRemoved(Device &device, qint64 now) const { device.deleted_at = now; }

    // An unstored, unlisted device of the settings' type, or null for an unknown type.
    Device *createDevice(QJsonObject settings) const
    {
        Device *device = make(settings.value(m_typeKey).toString(), settings);
        if (!device)
            return nullptr;
        device->uuid = DeviceRows::newUuid();
        describe(device, settings);
        for (const QString &key : m_columnKeys)
            settings.remove(key);
        device->data = settings;
        device->terminal_user_id = device->isShared() ? 0 : m_terminalUserId;
        device->created_at = device->updated_at = DeviceRows::now();
        return device;
    }

    // Takes a device built outside the registry, as a reload would have built
    // it from its row; the registry owns it from here on.
    void adopt(Device *device)
    {
        wire(device);
        append(device);
    }

    // Writes the device's row (an insert replaces the row of its uuid) and queues it.
    QFuture<void> save(const Device &device, bool insert) const
    {
        return DeviceRows::store(device, m_syncModel, insert);
    }

    // The row of that very object, -1 when it is not listed.
    int rowOf(const Device *device) const
    {
        QMutexLocker lock(&m_mutex);
        return int(m_devices.indexOf(device));
    }

    template <typename Match>
    Device *firstWhere(Match match) const
    {
        QMutexLocker lock(&m_mutex);
        for (Device *device : m_devices) {
            if (match(device))
                return device;
        }
        return nullptr;
    }

    // The same, held until the answer goes: taken under the lock, so the
    // device cannot be deleted between the look-up and the hold.
    template <typename Match>
    Held<Device> holdFirst(Match match) const
    {
        QMutexLocker lock(&m_mutex);
        for (Device *device : m_devices) {
            if (match(device))
                return Held<Device>(device);
        }
        return Held<Device>();
    }

    QList<Held<Device>> holdAll() const
    {
        QMutexLocker lock(&m_mutex);
        QList<Held<Device>> held;
        held.reserve(m_devices.size());
        for (Device *device : m_devices)
            held.append(Held<Device>(device));
        return held;
    }

    // Empties the list without a word to the views: for the destructor.
    QList<Device *> takeAll()
    {
        QMutexLocker lock(&m_mutex);
        return std::exchange(m_devices, {});
    }

    // Shows a device's new state in its row (if listed) and, when asked, rewrites
    // its row and queues it (a device of this terminal's user alone); a refused write is logged and the device keeps
    // working. The row is announced at once, or after the write when
    // announceStored.
    void noteChange(Device *device, bool needSave, bool announceStored)
    {
        QPointer<Device> guard(device);
        auto announce = [this, guard] {
            const int row = guard ? rowOf(guard.data()) : -1;
            if (row >= 0)
                Q_EMIT this->dataChanged(this->index(row), this->index(row));
        };
        if (!needSave || !announceStored)
            announce();
        if (!needSave)
            return;
        // A device of the point, which every terminal using it scans, has the back office's row:
        // what this terminal read of it is kept here and queued for nobody.
        const bool own = m_terminalUserId != 0 && device->terminal_user_id == m_terminalUserId;
        const QFuture<void> stored = DeviceRows::store(*device, own ? m_syncModel : nullptr, false);
        thenHere<void>(stored, [announce, announceStored](QFuture<void> saved) {
            saved.waitForFinished();
            if (announceStored)
                announce();
        }).onFailed([](const AppException &e) { DeviceRows::logRefusedWrite(e.message(), e.description()); });
    }

    // Puts made in old's row and lets old go; false, leaving both alone, when
    // old is no longer listed.
    bool putInPlace(Device *old, Device *made)
    {
        int row = -1;
        {
            QMutexLocker lock(&m_mutex);
            row = int(m_devices.indexOf(old));
            if (row >= 0)
                m_devices[row] = made;
        }
        if (row < 0)
            return false;
        Q_EMIT this->dataChanged(this->index(row), this->index(row));
        drop(old);
        start(made, false);
        return true;
    }

    // Runs step(finished source) on the registry's thread once the source has
    // finished; the step reads the source (which rethrows its failure) and
    // answers the next value. A gone registry cancels the answer.
    template <typename R, typename T, typename Step>
    QFuture<R> thenHere(QFuture<T> source, Step step)
    {
        // Finished on the registry's thread, held for what the caller attaches at once.
        auto promise = std::make_shared<PoolWork::HeldPromise<R>>();
        promise->start();
        QFuture<R> answer = promise->future();
        QPointer<QObject> guard(this);
        QThread *home = this->thread();
        source.then([guard, home, step, promise](QFuture<T> finished) mutable {
            auto job = [guard, step, finished, promise]() mutable {
                if (!guard) {
                    promise->future().cancel();
                } else {
                    try {
                        if constexpr (std::is_void_v<R>)
                            step(finished);
                        else
                            promise->addResult(step(finished));
                    } catch (const QException &e) {
                        promise->setException(e);
                    } catch (...) {
                        promise->setException(QUnhandledException(std::current_exception()));
                    }
                }
                promise->finish();
            };
            if (QThread::currentThread() == home) {
                job();
                return;
            }
            // Posted to the application object when the registry lives there, so
            // the guard is read only on the thread the registry dies on.
            QCoreApplication *app = QCoreApplication::instance();
            if (app && app->thread() == home)
                QMetaObject::invokeMethod(app, std::move(job));
            else if (guard)
                QMetaObject::invokeMethod(guard.data(), std::move(job));
        });
        return answer;
    }

private:
    // The registry's own texts, translated in the context of its class.
    TextException notFound() const
    {
        return TextException(this->metaObject()->tr("Устройство не найдено", nullptr), QString());
    }
    TextException unknownType() const
    {
        return TextException(this->metaObject()->tr("Неизвестный тип устройства", nullptr), QString());
    }

    void append(Device *device)
    {
        const int row = count();
        this->beginInsertRows(QModelIndex(), row, row);
        {
            QMutexLocker lock(&m_mutex);
            m_devices.append(device);
        }
        this->endInsertRows();
    }

    void install(const QList<QSqlRecord> &rows)
    {
        QList<Device *> built;
        for (const QSqlRecord &row : rows) {
            Device *device = make(row.value(m_typeKey).toString(), DeviceRows::settingsOf(row));
            if (!device)
                continue;
            device->fromRecord(row);
            if (!keeps(device)) {
                delete device;
                continue;
            }
            wire(device);
            built.append(device);
        }
        this->beginResetModel();
        QList<Device *> old;
        {
            QMutexLocker lock(&m_mutex);
            old = std::exchange(m_devices, built);
        }
        this->endResetModel();
        // The old devices let their ports go before the new ones open them.
        for (Device *device : std::as_const(old))
            drop(device);
        for (Device *device : std::as_const(built))
            start(device, true);
    }

    QFuture<Device *> add(const QJsonObject &settings)
    {
        Device *made = createDevice(settings);
        if (!made)
            return GuiSteps::failed<Device *>(unknownType());
        // Owned by the registry until it is listed, so it goes with the registry.
        made->setParent(this);
        wire(made);
        if (m_going == Going::AtOnce)
            start(made, false);
        QPointer<Device> added(made);
        return thenHere<Device *>(save(*made, true), [this, added](QFuture<void> saved) -> Device * {
            try {
                saved.waitForFinished();
            } catch (...) {
                // Never listed: it lets go of what it holds.
                if (added)
                    drop(added.data());
                throw;
            }
            if (!added)
                throw notFound();
            added->setParent(nullptr);
            append(added.data());
            if (m_going == Going::OnceStored)
                start(added.data(), false);
            else
                listedAfterStart(added.data());
            return added.data();
        });
    }

    QFuture<Device *> replace(const QString &uuid, const QJsonObject &settings)
    {
        Device *old = byUuid(uuid);
        if (!old)
            return GuiSteps::failed<Device *>(notFound());
        Device *made = createDevice(edited(settings, *old));
        if (!made)
            return GuiSteps::failed<Device *>(unknownType());
        made->uuid = uuid;
        made->created_at = old->created_at;
        wire(made);
        QPointer<Device> replacement(made);

        if (m_going == Going::AtOnce) {
            // What the table still holds, should the new row not be written.
            QJsonObject stored = old->toJson();
            stored.insert(QStringLiteral("data"), old->data);
            // The new device takes the row at once, so no reader meets the old
            // one once it is dropped.
            if (!putInPlace(old, made)) {
                drop(made);
                return GuiSteps::failed<Device *>(notFound());
            }
            return thenHere<Device *>(save(*made, true),
                                      [this, replacement, stored](QFuture<void> saved) -> Device * {
                try {
                    saved.waitForFinished();
                } catch (...) {
                    if (replacement && rowOf(replacement.data()) >= 0)
                        refused(replacement.data(), stored);
                    throw;
                }
                if (!replacement || rowOf(replacement.data()) < 0)
                    throw notFound();
                return replacement.data();
            });
        }

        made->setParent(this);
        QPointer<Device> replaced(old);
        return thenHere<Device *>(save(*made, true), [this, replaced, replacement](QFuture<void> saved) -> Device * {
            try {
                saved.waitForFinished();
            } catch (...) {
                if (replacement)
                    drop(replacement.data());
                throw;
            }
            if (!replacement)
                throw notFound();
            replacement->setParent(nullptr);
            if (!replaced || !putInPlace(replaced.data(), replacement.data())) {
                // Removed meanwhile: the replacement has no row to take.
                drop(replacement.data());
                throw notFound();
            }
            return replacement.data();
        });
    }

    const Going m_going;
    const QString m_typeKey;
    const QStringList m_columnKeys;
    SyncModel *m_syncModel = nullptr;
    int m_terminalUserId = 0;
    mutable QMutex m_mutex;
    QList<Device *> m_devices;
};
