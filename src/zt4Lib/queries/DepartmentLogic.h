#pragma once

#include "records/Department.h"

#include <QFuture>
#include <QList>

// Answers questions about the departments. Made with a department id that
// no question uses; every call runs one SELECT (see QueryAnswers.h for
// threads and failures).
class DepartmentLogic
{
public:
    explicit DepartmentLogic(int id);

    int id() const { return m_id; }

    // The live departments in id order, the order the kitchen tickets follow.
    QFuture<QList<Department>> departments() const;

private:
    int m_id;
};
