#include "ThreadStorage.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QThread>
#include <QThreadStorage>

namespace {

const QString kDriver = QStringLiteral("QSQLITE");

QThreadStorage<QSqlDatabase> storageDatabases;
QThreadStorage<QSqlDatabase> storageLogDatabases;
// Holds pointers: the storage deletes the manager when its thread ends.
QThreadStorage<QNetworkAccessManager *> storageQnam;

QString threadNumber()
{
    return QString::number(quint64(quintptr(QThread::currentThread())));
}

} // namespace

Q_GLOBAL_STATIC(ThreadStorage, threadStorage)

ThreadStorage::ThreadStorage(QObject *parent)
    : QObject(parent)
{
}

ThreadStorage *ThreadStorage::instance()
{
    return threadStorage();
}

bool ThreadStorage::isGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

QString ThreadStorage::databaseConnectionName()
{
    return isGuiThread() ? QString::fromLatin1(QSqlDatabase::defaultConnection) : threadNumber();
}

QString ThreadStorage::logConnectionName()
{
    return QStringLiteral("log-%1").arg(threadNumber());
}

ThreadStorage::Settings ThreadStorage::settingsOf(const QSqlDatabase &db)
{
    return Settings{db.hostName(), db.port(), db.databaseName(), db.userName(), db.password(), db.connectOptions()};
}

void ThreadStorage::setDatabase(const QSqlDatabase &db)
{
    const Settings settings = settingsOf(db);
    QWriteLocker locker(&m_lock);
    m_main = settings;
}

void ThreadStorage::setLogDatabase(const QSqlDatabase &db)
{
    const Settings settings = settingsOf(db);
    QWriteLocker locker(&m_lock);
    m_log = settings;
}

ThreadStorage::Settings ThreadStorage::mainSettings() const
{
    QReadLocker locker(&m_lock);
    return m_main;
}

ThreadStorage::Settings ThreadStorage::logSettings() const
{
    QReadLocker locker(&m_lock);
    return m_log;
}

QSqlDatabase ThreadStorage::openConnection(const QString &name, const Settings &settings)
{
    // A connection of this name was left by an ended thread whose QThread sat at
    // the same address; its handles died with that thread.
    if (QSqlDatabase::contains(name))
        QSqlDatabase::removeDatabase(name);
    QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, name);
    db.setHostName(settings.hostName);
    db.setDatabaseName(settings.databaseName);
    // A file that cannot be opened shows itself at the first statement.
    db.open();
    return db;
}

QSqlDatabase ThreadStorage::database()
{
    if (isGuiThread())
        return QSqlDatabase::database(QString::fromLatin1(QSqlDatabase::defaultConnection), true);

    const Settings settings = mainSettings();
    if (!storageDatabases.hasLocalData()) {
        QSqlDatabase db = openConnection(threadNumber(), settings);
        storageDatabases.setLocalData(db);
        return db;
    }
    QSqlDatabase db = storageDatabases.localData();
    if (db.databaseName() == settings.databaseName && db.hostName() == settings.hostName)
        return db;
    // The point database moved: reopen this thread's connection, under its name, on the new file.
    db.close();
    db.setHostName(settings.hostName);
    db.setDatabaseName(settings.databaseName);
    db.open();
    storageDatabases.setLocalData(db);
    return db;
}

QSqlDatabase ThreadStorage::logDatabase()
{
    if (!storageLogDatabases.hasLocalData())
        storageLogDatabases.setLocalData(openConnection(logConnectionName(), logSettings()));
    return storageLogDatabases.localData();
}

QNetworkAccessManager *ThreadStorage::qnam()
{
    if (isGuiThread())
        return new QNetworkAccessManager();
    if (!storageQnam.hasLocalData())
        storageQnam.setLocalData(new QNetworkAccessManager());
    return storageQnam.localData();
}

bool ThreadStorage::hasDatabase() const
{
    return storageDatabases.hasLocalData();
}

bool ThreadStorage::hasLogDatabase() const
{
    return storageLogDatabases.hasLocalData();
}

bool ThreadStorage::isLogDatabaseSet() const
{
    return !logSettings().databaseName.isEmpty();
}

bool ThreadStorage::hasQnam() const
{
    return storageQnam.hasLocalData();
}
