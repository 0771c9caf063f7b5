#pragma once

#include <QString>

// Query object about one department.
// A value that holds only its key.
class DepartmentLogic
{
public:
    explicit DepartmentLogic(int id);

    int id() const { return m_id; }

private:
    int m_id;
};
