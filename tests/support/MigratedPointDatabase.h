#pragma once

#include "core/Logger.h"
#include "services/db/DBService.h"
#include "support/DbTestSupport.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QVariantList>

#include <memory>

namespace TestSupport {

// The real point database, migrated by the database service, in a temporary
// home; every thread reaches it through the per-thread connection store.
class MigratedPointDatabase
{
public:
    MigratedPointDatabase()
        : m_home(DbTestSupport::temporaryDirTemplate())
    {
        DbTestSupport::useTemporaryHome(m_home);
        m_service = std::make_unique<DBService>();
        m_service->run();
    }

    ~MigratedPointDatabase()
    {
        // Pool threads keep their own connections; let their work end first.
        QThreadPool::globalInstance()->waitForDone();
        m_service.reset();
    }

    MigratedPointDatabase(const MigratedPointDatabase &) = delete;
    MigratedPointDatabase &operator=(const MigratedPointDatabase &) = delete;

    bool isValid() const { return m_home.isValid() && m_service->connection().isOpen(); }
    DBService *service() const { return m_service.get(); }
    QSqlDatabase db() const { return m_service->connection(); }
    QStringList rows(const QString &sql) const { return DbTestSupport::rows(db(), sql); }

    // Runs one statement with bound values on the GUI thread's connection;
    // false with a warning on failure.
    bool exec(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery query(db());
        bool ok = query.prepare(sql);
        for (int i = 0; ok && i < values.size(); ++i)
            query.bindValue(i, values.at(i));
        ok = ok && query.exec();
        if (!ok)
            qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return ok;
    }

    qlonglong scalar(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery query(db());
        query.prepare(sql);
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values.at(i));
        if (!query.exec() || !query.next())
            return -1;
        return query.value(0).toLongLong();
    }

    // Whether the table holds a row whose column has the value.
    bool has(const QString &table, const QString &column, const QVariant &value) const
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM `%1` WHERE %2 = ?").arg(table, column), {value}) > 0;
    }

private:
    QTemporaryDir m_home;
    std::unique_ptr<DBService> m_service;
};

// Collects the lines written through Logger::debugInfo, from any thread.
class LogCapture
{
public:
    struct Line
    {
        QString text;
        QByteArray file;
        int level = 0;
    };

    LogCapture()
    {
        s_active = this;
        Logger::writeToDb = &LogCapture::write;
    }
    ~LogCapture()
    {
        Logger::writeToDb = nullptr;
        s_active = nullptr;
    }

    QList<Line> lines(int level) const
    {
        QMutexLocker locker(&m_mutex);
        QList<Line> picked;
        for (const Line &line : m_lines) {
            if (line.level == level)
                picked << line;
        }
        return picked;
    }

    // The warnings of received rows kept aside.
    QStringList keptAside() const
    {
        QStringList kept;
        for (const Line &line : lines(Logger::Warning)) {
            if (line.text.contains(QStringLiteral("kept aside")))
                kept << line.text;
        }
        return kept;
    }

    void clear()
    {
        QMutexLocker locker(&m_mutex);
        m_lines.clear();
    }

private:
    static void write(const QString &text, const QByteArray &file, const QByteArray &, int, int level)
    {
        if (LogCapture *capture = s_active) {
            QMutexLocker locker(&capture->m_mutex);
            capture->m_lines << Line{text, file, level};
        }
    }

    static inline LogCapture *s_active = nullptr;
    mutable QMutex m_mutex;
    QList<Line> m_lines;
};

} // namespace TestSupport
