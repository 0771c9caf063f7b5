#pragma once

#include <QString>

// Query object about the steps of one discount.
// A value that holds only its key.
class DiscountStepLogic
{
public:
    explicit DiscountStepLogic(int discountId);

    int discountId() const { return m_discountId; }

private:
    int m_discountId;
};
