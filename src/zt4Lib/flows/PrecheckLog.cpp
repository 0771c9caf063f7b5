#include "PrecheckLog.h"

#include "core/Logger.h"
#include "env/AppEnv.h"

#include <QDebug>

namespace PrecheckLog {

void write(AppEnv *env, int orderNumber, const QString &what, const QByteArray &file)
{
    const User user = env->user.value();
    QString text;
    QDebug(&text) << QStringLiteral("PredCheck '%4 ' = %1  by %2, id = %3")
                         .arg(orderNumber)
                         .arg(user.firstname)
                         .arg(user.id)
                         .arg(what);
    Logger::debugInfo(text, file, "operator()", __LINE__, Logger::Info);
}

} // namespace PrecheckLog
