#pragma once

#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"

#include <memory>

// What the query objects' tests share: every test function starts on a
// freshly migrated point database, reachable from every thread. A test class
// derives from it and QObject, and calls renew() in init() and drop() in
// cleanup().
class QueryTestCase
{
protected:
    QueryTestCase() { TestSupport::enterTestMode(); }

    bool renew()
    {
        m_db.reset();
        m_db = std::make_unique<TestSupport::MigratedPointDatabase>();
        return m_db->isValid();
    }

    void drop() { m_db.reset(); }

    TestSupport::MigratedPointDatabase &db() { return *m_db; }

private:
    std::unique_ptr<TestSupport::MigratedPointDatabase> m_db;
};
