#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

// The last component of a source path, after the last slash or backslash.
QByteArray extractFileName(const char *path);
QByteArray extractFileName(const QByteArray &path);

// Scope logger: one line when the scope opens, one with the elapsed time when it
// closes, indented by the nesting depth of the current thread.
class Logger
{
public:
    using WriteHook = void (*)(const QString &text, const QByteArray &file, const QByteArray &function,
                               int line, int level);

    enum Level { Debug = 0, Info = 1, Warning = 2, Critical = 3, Fatal = 4 };

    Logger(const QByteArray &file, const QByteArray &function, int line);
    ~Logger();

    Logger(const Logger &) = delete;
    Logger &operator=(const Logger &) = delete;

    static QString getCountString();
    static void debugInfo(const QString &text, const QByteArray &file, const QByteArray &function, int line,
                          int level);
    // Plain Qt logging of one record, bypassing the hook (the hook's own fallback).
    static void writeToQtLog(const QString &text, const QByteArray &file, const QByteArray &function, int line,
                             int level);
    // Names shown by the service menu for levels 0..4.
    static QStringList levelNames();
    static QString threadIdText();

    static WriteHook writeToDb;

private:
    QByteArray m_file;
    QByteArray m_function;
    int m_line;
    std::chrono::system_clock::time_point m_start;
};

#define ZT_FILE extractFileName(__FILE__)
#define ZT_SCOPE(function) Logger zt_scope_logger(ZT_FILE, function, __LINE__)
#define ZT_LOG(text, function, level) Logger::debugInfo((text), ZT_FILE, function, __LINE__, (level))
