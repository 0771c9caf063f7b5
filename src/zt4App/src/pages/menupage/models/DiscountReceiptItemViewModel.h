#pragma once

#include "ReadyDiscountList.h"

#include <QtQml/qqmlregistration.h>

// The ready discounts that apply to one receipt item.
class DiscountReceiptItemViewModel : public ReadyDiscountList
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the menu page")
public:
    explicit DiscountReceiptItemViewModel(const DiscountModel *discounts, QObject *parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;
};
