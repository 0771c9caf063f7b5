#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class IScaleDevice;

// The live weight of a scale for the check dialog of the settings page: asks
// every 500 ms from creation until accepted or rejected.
class TestScale : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double scale READ scale NOTIFY scaleChanged FINAL)
public:
    static constexpr int periodMs = 500;

    explicit TestScale(IScaleDevice *device, QObject *parent = nullptr);
    ~TestScale() override;

    double scale() const { return m_scale; }

public Q_SLOTS:
    void accepted();
    void rejected();

Q_SIGNALS:
    void scaleChanged();

private Q_SLOTS:
    void scaleTimeout();

private:
    // A scale the registry drops while the dialog is open is not asked again.
    QPointer<IScaleDevice> m_device;
    QTimer m_timer;
    double m_scale = 0.0;
};
