#pragma once

#include "PageServices.h"

#include <QAbstractProxyModel>
#include <QList>
#include <QObject>

#include <functional>
#include <utility>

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

    // Sets the sources of the page's filters, once: at the first use of a filter or when the core
    // has run its first wave, whichever comes first. A source connects some forty signals by name
    // (over a million instructions a filter), which the login page's first frame need not wait for.
    // Callable on a const page: each filter's source is fixed at construction, only set late.
    void attachSources() const
    {
        if (m_laterSources.isEmpty())
            return;
        const QList<LaterSource> sources = std::exchange(m_laterSources, {});
        for (const auto &[proxy, source] : sources)
            proxy->setSourceModel(source);
        if (const std::function<void()> then = std::exchange(m_afterSources, {}))
            then();
    }

public Q_SLOTS:
    virtual void enabled() = 0;
    virtual void disabled() = 0;

protected:
    using LaterSource = std::pair<QAbstractProxyModel *, QAbstractItemModel *>;

    // The page's filters with their sources, and what the page does right after setting them.
    void setSourcesLater(QList<LaterSource> sources, std::function<void()> then = {})
    {
        m_laterSources = std::move(sources);
        m_afterSources = std::move(then);
    }

    AppEnv *m_env;
    UserAccessService *m_userAccessService;
    BusinessAccessService *m_businessAccessService;
    ScanService *m_scanService;
    AcquiringService *m_acquiringService;
    CodeCheckService *m_codeCheckService;
    ScaleService *m_scaleService;
    MathCoreService *m_mathCoreService;
    LogicService *m_logicService;

private:
    mutable QList<LaterSource> m_laterSources;
    mutable std::function<void()> m_afterSources;
};
