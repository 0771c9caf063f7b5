#pragma once

#include "PageServices.h"

#include <QObject>

class AppEnv;

// Base of every page controller. The QML page calls enabled() when it becomes
// the active page of the window's stack and disabled() when it stops being
// active; the core never switches pages.
class IPage : public QObject
{
    Q_OBJECT
public:
    IPage(AppEnv *env, const PageServices &services, QObject *parent = nullptr)
        : QObject(parent),
          m_env(env),
          m_userAccessService(services.userAccessService),
          m_businessAccessService(services.businessAccessService),
          m_scanService(services.scanService),
          m_acquiringService(services.acquiringService),
          m_codeCheckService(services.codeCheckService),
          m_scaleService(services.scaleService),
          m_mathCoreService(services.mathCoreService),
          m_logicService(services.logicService)
    {
    }

public Q_SLOTS:
    virtual void enabled() = 0;
    virtual void disabled() = 0;

protected:
    AppEnv *m_env;
    UserAccessService *m_userAccessService;
    BusinessAccessService *m_businessAccessService;
    ScanService *m_scanService;
    AcquiringService *m_acquiringService;
    CodeCheckService *m_codeCheckService;
    ScaleService *m_scaleService;
    MathCoreService *m_mathCoreService;
    LogicService *m_logicService;
};
