#pragma once

// Holds the rows one payment command writes together: opened on the pool
// thread that runs the command, on that thread's own connection, and either
// committed by commit() or rolled back when it goes out of scope (a failure,
// a crash). Store writes issued on the same thread meanwhile run inside it.
// Nested holds on one thread become savepoints of the outer one.
class CommandTransaction
{
public:
    CommandTransaction();
    ~CommandTransaction();

    CommandTransaction(const CommandTransaction &) = delete;
    CommandTransaction &operator=(const CommandTransaction &) = delete;

    // Makes the writes permanent; raises DBException when the database refuses.
    void commit();

private:
    int m_depth = 0;
    bool m_open = false;
};
