#include "IService.h"

#include "core/Logger.h"
#include "services/useraccess/UserAccessService.h"

namespace {

bool refused(const QJSValue &cb, const QString &description, const char *where)
{
    Logger::debugInfo(QStringLiteral("refused: %1").arg(description), "IService", where, 0, Logger::Warning);
    if (cb.isCallable())
        QJSValue(cb).call({QJSValue(QObject::tr("Недостаточно прав")), QJSValue(description)});
    return false;
}

} // namespace

bool IService::allowedTo(const QString &right, const QJSValue &cb, const char *where) const
{
    if (m_userAccess && m_userAccess->authorize({right}, QString()))
        return true;
    return refused(cb, QObject::tr("Действие недоступно этому пользователю"), where);
}

bool IService::inServiceMenu(const QJSValue &cb, const char *where) const
{
    if (m_userAccess && m_userAccess->serviceMenuOpen())
        return true;
    return refused(cb, QObject::tr("Сервисное меню закрыто"), where);
}
