#include "services/scale/TestScale.h"

#include "services/scale/IScaleDevice.h"

TestScale::TestScale(IScaleDevice *device, QObject *parent) : QObject(parent), m_device(device)
{
    connect(&m_timer, &QTimer::timeout, this, &TestScale::scaleTimeout);
    m_timer.start(periodMs);
}

TestScale::~TestScale() = default;

void TestScale::accepted()
{
    m_timer.stop();
}

void TestScale::rejected()
{
    m_timer.stop();
}

void TestScale::scaleTimeout()
{
    if (!m_device) {
        m_timer.stop();
        return;
    }
    QPointer<TestScale> self(this);
    m_device->weight().then([self](QFuture<WeightAnswer> done) {
        try {
            done.waitForFinished();
        } catch (...) {
            // A scale that cannot answer leaves the last weight shown.
            return;
        }
        const WeightAnswer answer = done.resultCount() > 0 ? done.result() : WeightAnswer();
        if (!self || !answer)
            return;
        self->m_scale = answer->weightKg();
        Q_EMIT self->scaleChanged();
    });
}
