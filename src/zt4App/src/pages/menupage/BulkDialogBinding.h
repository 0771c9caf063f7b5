#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class AppEnv;
class IScaleDevice;
class IWeightResponse;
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

    // Where the weighing scale comes from; the scale service's active scale by default.
    using ScaleSource = std::function<IScaleDevice *()>;

    BulkDialogBinding(AppEnv *env, ScaleService *scaleService, QObject *parent = nullptr);

    void setScaleSource(ScaleSource source) { m_scaleSource = std::move(source); }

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

private Q_SLOTS:
    // A timer tick: the scale is asked again only once its last reading has ended.
    void pollWeight();

private:
    void requestWeight();
    void show(quint64 reading, int factor, const std::shared_ptr<IWeightResponse> &answer);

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
    // Readings are numbered as asked; one that ends after a newer one was shown is stale.
    quint64 m_lastAsked = 0;
    quint64 m_lastShown = 0;
    QFuture<void> m_lastReading;
    AppEnv *m_env;
    ScaleService *m_scaleService;
    ScaleSource m_scaleSource;
};
