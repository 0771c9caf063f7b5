#include "PrivateEnvVariable.h"

#include "core/Logger.h"

#include <QThread>

PrivateEnvVariable::PrivateEnvVariable(QObject *parent)
    : QObject(parent)
{
}

void PrivateEnvVariable::checkWriterThread(const char *operation) const
{
#ifndef QT_NO_DEBUG
    if (QThread::currentThread() != thread()) {
        ZT_LOG(QStringLiteral("environment variable written off its own thread: %1").arg(QLatin1String(operation)),
               "PrivateEnvVariable::checkWriterThread", Logger::Warning);
    }
#else
    Q_UNUSED(operation);
#endif
}
