#pragma once

#include <QString>

// Operation names shared by the service, the devices and their answers.
namespace AcquiringOperation {
inline const QString PURCHASE = QStringLiteral("purchase");
inline const QString REFUND = QStringLiteral("refund");
inline const QString COMPARE = QStringLiteral("compare");
inline const QString TEST_HOST = QStringLiteral("test_host");
} // namespace AcquiringOperation
