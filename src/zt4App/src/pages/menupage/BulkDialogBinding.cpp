#include "BulkDialogBinding.h"

#include "core/GuiSteps.h"
#include "env/AppEnv.h"
#include "services/scale/IScaleDevice.h"
#include "services/scale/IWeightResponse.h"
#include "services/scale/ScaleService.h"

BulkDialogBinding::BulkDialogBinding(AppEnv *env, ScaleService *scaleService, QObject *parent)
    : QObject(parent), m_env(env), m_scaleService(scaleService)
{
    m_timer.setInterval(autoWeightPeriodMs);
    connect(&m_timer, &QTimer::timeout, this, &BulkDialogBinding::handleWeight);
}

void BulkDialogBinding::startWeighing(int menuId)
{
    const Menu menu = m_env->menuModel.byId(menuId);
    if (menu.isValid())
        m_weightFactor = menu.measurement_code == gramCode ? 1000 : 1;
    m_scale = m_scaleService ? m_scaleService->activeScale() : nullptr;
    m_enabledScale = !m_scale.isNull();
    m_autoScale = m_scale && m_scale->is_auto_weight;
    if (m_autoScale) {
        handleWeight();
        m_timer.start();
    }
    m_weight = 1.0;
    Q_EMIT enabledScaleChanged();
    Q_EMIT autoScaleChanged();
}

void BulkDialogBinding::handleWeight()
{
    if (!m_scale)
        return;
    const int factor = m_weightFactor;
    // A failed reading changes nothing; the next tick or press tries again.
    GuiSteps::then<void>(this, m_scale->weight(), [this, factor](const QFuture<WeightAnswer> &finished) {
        const WeightAnswer answer = finished.result();
        if (!answer)
            return;
        m_weight = factor * answer->weightKg();
        m_isTareInstalled = answer->isTareInstalled();
        m_taraWeight = answer->tareWeight();
        m_isStableWeight = answer->isStableWeight();
        Q_EMIT weightChanged();
        Q_EMIT taraWeightChanged();
        Q_EMIT isStableWeightChanged();
        Q_EMIT isTareInstalledChanged();
    });
}

void BulkDialogBinding::stopWeighing()
{
    m_timer.stop();
    m_scale = nullptr;
}
