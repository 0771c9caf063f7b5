#pragma once

#include <QString>

// Query object about one discount.
// A value that holds only its key.
class DiscountLogic
{
public:
    explicit DiscountLogic(int id);

    int id() const { return m_id; }

private:
    int m_id;
};
