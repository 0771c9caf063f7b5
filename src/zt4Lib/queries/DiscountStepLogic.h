#pragma once

#include "records/DiscountStep.h"

#include <QFuture>

// Answers questions about the steps of stepped client programmes. A value
// that holds only its key, the id of one step, which only discountStep()
// uses; every call runs one SELECT (see QueryAnswers.h for threads and
// failures).
class DiscountStepLogic
{
public:
    explicit DiscountStepLogic(int id);

    int id() const { return m_id; }

    QFuture<DiscountStep> discountStep() const;
    // The step of the programme that an amount (kopecks of a client's
    // spending) has passed: the highest threshold strictly below it, a
    // soft-deleted step included; a default step when none is passed.
    QFuture<DiscountStep> discountStepByAmount(int discountId, int amount) const;

private:
    int m_id;
};
