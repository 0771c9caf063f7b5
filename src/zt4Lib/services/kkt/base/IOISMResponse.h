#pragma once

#include <QString>

// A register's answer to a marking-code check, whatever the register family.
// The checker creates it with new; its caller deletes it.
class IOISMResponse
{
public:
    virtual ~IOISMResponse() = default;

    virtual bool isValid() const = 0;
    virtual bool isError() const = 0;
    virtual QString description() const = 0;
    // Fiscal tag 2106: the check's result bits.
    virtual quint8 tag2106() const = 0;

    bool isAllowed() const;
    bool isDenied() const;
    bool isCheckError() const;
    QString tagDescription() const;
};
