#pragma once

#include "StatsCategoryModel.h"

#include <QtQml/qqmlregistration.h>

// The payments taken in a shift by payment type, cash first ("Наличные"),
// then every other type ("Безналичные"); a heading without lines is left out.
class StatsPaymentViewModel : public StatsCategoryModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the shift page")
public:
    explicit StatsPaymentViewModel(QObject *parent = nullptr);
    ~StatsPaymentViewModel() override;

public Q_SLOTS:
    VoidFuture update(const QString &shiftUuid);
};
