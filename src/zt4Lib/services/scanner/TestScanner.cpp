#include "TestScanner.h"

#include "IScannerDevice.h"

TestScanner::TestScanner(IScannerDevice *device, QObject *parent)
    : QObject(parent)
{
    if (device)
        connect(device, &IScannerDevice::textScanned, this, &TestScanner::textScanned);
}

TestScanner::TestScanner(QObject *parent)
    : QObject(parent)
{
}

TestScanner::~TestScanner() = default;

QString TestScanner::readMode() const
{
    return QStringLiteral("test");
}

void TestScanner::accepted()
{
}

void TestScanner::rejected()
{
}

void TestScanner::textScanned(QByteArray text)
{
    m_isSuccess = text.contains('\x1D');
    m_gs1Text = m_isSuccess ? QString(QChar(0x1D)) : QString();
    m_scanText = QString::fromUtf8(text);
    Q_EMIT scanTextChanged();
    Q_EMIT gs1Changed();
    Q_EMIT isSuccessChanged();
}
