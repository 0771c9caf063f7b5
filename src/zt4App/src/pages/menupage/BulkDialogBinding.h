#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class AppEnv;
class IScaleDevice;
class ScaleService;

// The weighing dialog's view of the scales: which scale weighs, whether it
// weighs by itself, and the weight, tare and stability of the last reading.
// Items measured in grams get their weight in grams, others in kilograms.
class BulkDialogBinding : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the menu page")
    Q_PROPERTY(double taraWeight READ taraWeight NOTIFY taraWeightChanged FINAL)
    Q_PROPERTY(double weight READ weight NOTIFY weightChanged FINAL)
    Q_PROPERTY(bool isTareInstalled READ isTareInstalled NOTIFY isTareInstalledChanged FINAL)
    Q_PROPERTY(bool isStableWeight READ isStableWeight NOTIFY isStableWeightChanged FINAL)
    Q_PROPERTY(bool enabledScale READ enabledScale NOTIFY enabledScaleChanged FINAL)
    Q_PROPERTY(bool autoScale READ autoScale NOTIFY autoScaleChanged FINAL)
public:
    static constexpr int autoWeightPeriodMs = 1000;
    static constexpr int gramCode = 163;

    BulkDialogBinding(AppEnv *env, ScaleService *scaleService, QObject *parent = nullptr);

    double taraWeight() const { return m_taraWeight; }
    double weight() const { return m_weight; }
    bool isTareInstalled() const { return m_isTareInstalled; }
    bool isStableWeight() const { return m_isStableWeight; }
    bool enabledScale() const { return m_enabledScale; }
    bool autoScale() const { return m_autoScale; }
    bool isTimerActive() const { return m_timer.isActive(); }

Q_SIGNALS:
    void taraWeightChanged();
    void weightChanged();
    void isTareInstalledChanged();
    void isStableWeightChanged();
    void enabledScaleChanged();
    void autoScaleChanged();

public Q_SLOTS:
    void startWeighing(int menuId);
    void handleWeight();
    void stopWeighing();

private:
    QTimer m_timer;
    // The registry owns the scale and may drop it; a guarded pointer never dangles.
    QPointer<IScaleDevice> m_scale;
    double m_weight = 0;
    double m_taraWeight = 0;
    bool m_isTareInstalled = false;
    bool m_isStableWeight = false;
    bool m_enabledScale = false;
    bool m_autoScale = false;
    int m_weightFactor = 1;
    AppEnv *m_env;
    ScaleService *m_scaleService;
};
