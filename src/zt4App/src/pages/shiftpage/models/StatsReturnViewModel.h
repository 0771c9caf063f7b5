#pragma once

#include "StatsCategoryModel.h"

#include <QtQml/qqmlregistration.h>

// What the shift's return receipts gave back, as one heading "Возвраты" with
// its cash and cashless parts: taken off the payments, it leaves the revenue.
class StatsReturnViewModel : public StatsCategoryModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the shift page")
public:
    explicit StatsReturnViewModel(QObject *parent = nullptr);
    ~StatsReturnViewModel() override;

public Q_SLOTS:
    VoidFuture update(const QString &shiftUuid);
};
