#pragma once

#include "core/IService.h"

#include <QByteArray>

// The barcode scanners' service; here only the signal every scanned code
// travels on, so the payment page can hand scans to a waiting payment.
class ScanService : public IService
{
    Q_OBJECT
public:
    using IService::IService;

public Q_SLOTS:
    void run() override {}
    void stop() override {}

Q_SIGNALS:
    void textScanned(QByteArray text);
};
