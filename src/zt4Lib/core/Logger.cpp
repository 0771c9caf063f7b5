#include "Logger.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QStringList>
#include <QThread>
#include <QThreadStorage>

Logger::WriteHook Logger::writeToDb = nullptr;

namespace {
Q_LOGGING_CATEGORY(defaultCategory, "default")

QThreadStorage<int> marginStorage;

int &margin()
{
    if (!marginStorage.hasLocalData())
        marginStorage.setLocalData(0);
    return marginStorage.localData();
}
} // namespace

QByteArray extractFileName(const QByteArray &path)
{
    qsizetype slash = -1;
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (path.at(i) == '/' || path.at(i) == '\\') {
            slash = i;
            break;
        }
    }
    return path.mid(slash + 1);
}

QByteArray extractFileName(const char *path)
{
    return extractFileName(QByteArray(path));
}

QString Logger::threadIdText()
{
    return QStringLiteral("0x") + QString::number(reinterpret_cast<quintptr>(QThread::currentThreadId()), 16);
}

Logger::Logger(const QByteArray &file, const QByteArray &function, int line)
    : m_file(file), m_function(function), m_line(line)
{
    if (marginStorage.hasLocalData())
        marginStorage.localData() += 1;
    else
        marginStorage.setLocalData(0);
    m_start = std::chrono::system_clock::now();
    qCDebug(defaultCategory).noquote() << getCountString() << threadIdText() << m_line
                                       << QStringLiteral("\"%1\"").arg(QString::fromUtf8(m_file))
                                       << QStringLiteral("\"%1\"").arg(QString::fromUtf8(m_function));
}

Logger::~Logger()
{
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now() - m_start).count();
    const qint64 us = static_cast<qint64>(elapsed);
    qCDebug(defaultCategory).noquote() << getCountString() << threadIdText() << m_line
                                       << QStringLiteral("\"%1\"").arg(QString::fromUtf8(m_file))
                                       << QStringLiteral("\"%1\"").arg(QString::fromUtf8(m_function))
                                       << "Finish time:" << us / 1000000 << "s" << (us / 1000) % 1000 << "ms"
                                       << us % 1000 << "us";
    margin() -= 1;
}

QString Logger::getCountString()
{
    int &m = margin();
    if (m == -1)
        m = 0;
    return QString(qMax(0, m) * 2, QLatin1Char(' '));
}

void Logger::debugInfo(const QString &text, const QByteArray &file, const QByteArray &function, int line,
                       int level)
{
    if (writeToDb) {
        writeToDb(text, file, function, line, level);
        return;
    }
    writeToQtLog(text, file, function, line, level);
}

void Logger::writeToQtLog(const QString &text, const QByteArray &file, const QByteArray &function, int line,
                          int level)
{
    auto write = [&](QDebug d) {
        d.noquote() << getCountString() << threadIdText() << line << QString::fromUtf8(file)
                    << QString::fromUtf8(function);
        d.quote() << text;
    };
    switch (level) {
    case Debug:
        write(QMessageLogger(nullptr, 0, nullptr, defaultCategory().categoryName()).debug());
        break;
    case Info:
        write(QMessageLogger(nullptr, 0, nullptr, defaultCategory().categoryName()).info());
        break;
    case Warning:
        write(QMessageLogger(nullptr, 0, nullptr, defaultCategory().categoryName()).warning());
        break;
    case Critical:
        write(QMessageLogger(nullptr, 0, nullptr, defaultCategory().categoryName()).critical());
        break;
    default:
        break;
    }
}

QStringList Logger::levelNames()
{
    return {QStringLiteral("Debug"), QStringLiteral("Info"), QStringLiteral("Warning"), QStringLiteral("Critical"),
            QStringLiteral("Fatal")};
}
