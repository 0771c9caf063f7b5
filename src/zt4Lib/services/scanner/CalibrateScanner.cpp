#include "CalibrateScanner.h"

#include "KeyboardScannerDevice.h"

CalibrateScanner::CalibrateScanner(KeyboardScannerDevice *device, QObject *parent)
    : TestScanner(parent)
    , m_device(device)
{
    if (!m_device)
        return;
    connect(m_device.data(), &KeyboardScannerDevice::keyInputed, this, &CalibrateScanner::keyInputed);
    m_device->startCalibrate();
}

CalibrateScanner::~CalibrateScanner()
{
    if (m_device)
        m_device->endCalibrate({});
}

QString CalibrateScanner::readMode() const
{
    return QStringLiteral("calibrate");
}

void CalibrateScanner::accepted()
{
    if (m_device)
        m_device->endCalibrate(m_found);
}

void CalibrateScanner::rejected()
{
    if (m_device)
        m_device->endCalibrate({});
}

void CalibrateScanner::keyInputed(QList<KeyInput> keys)
{
    m_found.clear();
    m_scanText.clear();
    for (const KeyInput &input : keys)
        m_scanText.append(input.text);
    if (keys.size() > separatorAt + afterSeparator)
        m_found = keys.mid(separatorAt, keys.size() - afterSeparator - separatorAt);

    m_gs1Text.clear();
    if (m_found.isEmpty()) {
        m_isSuccess = false;
        m_gs1Text = tr("Не найден!");
    } else {
        m_isSuccess = true;
        QStringList texts;
        for (const KeyInput &input : std::as_const(m_found))
            texts << input.toString();
        m_gs1Text = texts.join(QStringLiteral(" + "));
        m_scanText.insert(separatorAt, QChar(0x1D));
    }
    Q_EMIT gs1Changed();
    Q_EMIT isSuccessChanged();
    Q_EMIT scanTextChanged();
}
