#pragma once

#include <QObject>
#include <QReadWriteLock>
#include <QSqlDatabase>
#include <QString>

class QNetworkAccessManager;

// Hands every thread its own connection to the point database, its own
// connection to the log database and its own network access manager: Qt SQL
// connections and network managers may only be used on the thread that made
// them, while SQL, flows and HTTP calls run on the global thread pool.
class ThreadStorage : public QObject
{
    Q_OBJECT
public:
    explicit ThreadStorage(QObject *parent = nullptr);

    // The process-wide instance; null once it was destroyed at exit.
    static ThreadStorage *instance();

    // Records the settings of the point database's connection for every thread.
    void setDatabase(const QSqlDatabase &db);
    // The same for the log database.
    void setLogDatabase(const QSqlDatabase &db);

    // The calling thread's point-database connection: the default connection on
    // the GUI thread, a numbered one elsewhere, reopened when the settings changed.
    QSqlDatabase database();
    // The calling thread's log-database connection ("log-" and the thread's number).
    // A thread's own connections close with it.
    QSqlDatabase logDatabase();
    // The calling thread's network access manager. On the GUI thread a new one on
    // every call, owned by the caller; on a worker one per thread, deleted with it.
    QNetworkAccessManager *qnam();

    bool hasDatabase() const;
    bool hasLogDatabase() const;
    // Whether a log database was recorded at all, whichever thread asks.
    bool isLogDatabaseSet() const;
    bool hasQnam() const;

    // Whether the calling thread is the thread of the application object.
    static bool isGuiThread();
    // The calling thread's connection names.
    static QString databaseConnectionName();
    static QString logConnectionName();

private:
    struct Settings
    {
        QString hostName;
        int port = 0;
        QString databaseName;
        QString userName;
        QString password;
        QString connectOptions;
    };

    static Settings settingsOf(const QSqlDatabase &db);
    Settings mainSettings() const;
    Settings logSettings() const;
    static QSqlDatabase openConnection(const QString &name, const Settings &settings);

    mutable QReadWriteLock m_lock;
    Settings m_main;
    Settings m_log;
};
