#pragma once

#include "ReadyDiscountList.h"

#include <QtQml/qqmlregistration.h>

// The ready discounts that apply to a whole receipt.
class DiscountReceiptViewModel : public ReadyDiscountList
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the menu page")
public:
    explicit DiscountReceiptViewModel(const DiscountModel *discounts, QObject *parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;
};
