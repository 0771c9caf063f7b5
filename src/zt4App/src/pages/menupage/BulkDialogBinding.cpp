#include "BulkDialogBinding.h"

#include "core/GuiSteps.h"
#include "env/AppEnv.h"
#include "services/scale/IScaleDevice.h"
#include "services/scale/IWeightResponse.h"
#include "services/scale/ScaleService.h"

BulkDialogBinding::BulkDialogBinding(AppEnv *env, ScaleService *scaleService, QObject *parent)
    : QObject(parent), m_env(env), m_scaleService(scaleService)
{
    m_scaleSource = [this]() -> IScaleDevice * { return m_scaleService ? m_scaleService->activeScale() : nullptr; };
    m_timer.setInterval(autoWeightPeriodMs);
    connect(&m_timer, &QTimer::timeout, this, &BulkDialogBinding::pollWeight);
}

void BulkDialogBinding::startWeighing(int menuId)
{
    // A new weighing replaces the last one whole: a manual scale is never polled
    // and a reading asked for the last item is not shown for this one.
    m_timer.stop();
    m_lastShown = m_lastAsked;
    const Menu menu = m_env->menuModel.byId(menuId);
    // An item the list does not know is weighed in kilograms, whatever came before.
    m_weightFactor = menu.isValid() && menu.measurement_code == gramCode ? 1000 : 1;
    m_scale = m_scaleSource ? m_scaleSource() : nullptr;
    m_enabledScale = !m_scale.isNull();
    m_autoScale = m_scale && m_scale->is_auto_weight;
    if (m_autoScale) {
        pollWeight();
        m_timer.start();
    }
    m_weight = 1.0;
    Q_EMIT enabledScaleChanged();
    Q_EMIT autoScaleChanged();
}

void BulkDialogBinding::handleWeight()
{
    requestWeight();
}

void BulkDialogBinding::pollWeight()
{
    // A scale slower than the period would otherwise pile up requests on its line.
    if (!m_lastReading.isFinished())
        return;
    requestWeight();
}

void BulkDialogBinding::requestWeight()
{
    if (!m_scale)
        return;
    const int factor = m_weightFactor;
    const quint64 reading = ++m_lastAsked;
    // A failed reading changes nothing; the next tick or press tries again.
    m_lastReading = GuiSteps::then<void>(this, m_scale->weight(),
                                         [this, factor, reading](const QFuture<WeightAnswer> &finished) {
                                             show(reading, factor, finished.result());
                                         });
}

void BulkDialogBinding::show(quint64 reading, int factor, const WeightAnswer &answer)
{
    if (!answer || reading <= m_lastShown)
        return;
    m_lastShown = reading;
    m_weight = factor * answer->weightKg();
    m_isTareInstalled = answer->isTareInstalled();
    m_taraWeight = answer->tareWeight();
    m_isStableWeight = answer->isStableWeight();
    Q_EMIT weightChanged();
    Q_EMIT taraWeightChanged();
    Q_EMIT isStableWeightChanged();
    Q_EMIT isTareInstalledChanged();
}

void BulkDialogBinding::stopWeighing()
{
    m_timer.stop();
    m_scale = nullptr;
}
