#pragma once

#include "KeyInput.h"
#include "TestScanner.h"

#include <QList>
#include <QPointer>

class KeyboardScannerDevice;

// Calibration of a keyboard-wedge scanner: while it lives the device's bursts
// come here; from a scanned reference code (24 characters, the separator, 8
// characters) it finds the keys the scanner sends for the separator and, when
// the operator accepts, stores them in the device.
class CalibrateScanner : public TestScanner
{
    Q_OBJECT
public:
    // Characters of the reference code before and after its separator.
    static constexpr int separatorAt = 24;
    static constexpr int afterSeparator = 8;

    CalibrateScanner(KeyboardScannerDevice *device, QObject *parent = nullptr);
    // Leaves calibration as rejected() does.
    ~CalibrateScanner() override;

    QString readMode() const override;
    QList<KeyInput> foundKeys() const { return m_found; }

public Q_SLOTS:
    void accepted() override;
    void rejected() override;

private Q_SLOTS:
    void keyInputed(QList<KeyInput> keys);

private:
    QPointer<KeyboardScannerDevice> m_device;
    QList<KeyInput> m_found;
};
