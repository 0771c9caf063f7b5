#pragma once

#include "records/Discount.h"

#include <QFuture>

// Answers questions about one discount or client programme. A value that
// holds only its key; every call runs one SELECT (see QueryAnswers.h for
// threads and failures).
class DiscountLogic
{
public:
    explicit DiscountLogic(int id);

    int id() const { return m_id; }

    // The discount row, inactive or soft-deleted alike.
    QFuture<Discount> discount() const;

private:
    int m_id;
};
