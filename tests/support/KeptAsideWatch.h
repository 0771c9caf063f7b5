#pragma once

// Collects what the terminal's log says it kept aside of what another writer
// sent ("received row kept aside"), on whatever thread, while it lives; the
// messages go on to the handler before it. For the day tests: a normal day
// keeps nothing aside. Header only.

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class KeptAsideWatch
{
public:
    KeptAsideWatch() { s_previous = qInstallMessageHandler(&KeptAsideWatch::handle); }
    ~KeptAsideWatch() { qInstallMessageHandler(s_previous); }
    KeptAsideWatch(const KeptAsideWatch &) = delete;
    KeptAsideWatch &operator=(const KeptAsideWatch &) = delete;

    QStringList lines() const
    {
        QMutexLocker lock(&mutex());
        return kept();
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (text.contains(QLatin1String("kept aside"))) {
            QMutexLocker lock(&mutex());
            kept() << text;
        }
        if (s_previous)
            s_previous(type, context, text);
    }
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static QStringList &kept()
    {
        static QStringList lines;
        return lines;
    }
    static inline QtMessageHandler s_previous = nullptr;
};
