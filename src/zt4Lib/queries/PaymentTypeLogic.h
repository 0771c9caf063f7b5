#pragma once

#include <QString>

// Query object about one payment type.
// A value that holds only its key.
class PaymentTypeLogic
{
public:
    explicit PaymentTypeLogic(int id);

    int id() const { return m_id; }

private:
    int m_id;
};
