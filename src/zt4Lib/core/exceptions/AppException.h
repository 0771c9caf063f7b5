#pragma once

#include <QException>
#include <QString>

// Base of every failure that travels through futures; message() is a short
// user-facing title, description() a detail line that may be empty.
class AppException : public QException
{
public:
    AppException() = default;
    ~AppException() override = default;

    void raise() const override { throw *this; }
    AppException *clone() const override { return new AppException(*this); }

    virtual QString message() const;
    virtual QString description() const;
};
