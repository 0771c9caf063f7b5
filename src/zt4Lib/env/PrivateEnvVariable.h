#pragma once

#include <QObject>

// Non-template base of every environment variable: one meta-object and one
// changed() signal whatever the value type. Receivers read the new value from
// the variable itself.
//
// Variables are meant to be written on the thread they live on (the GUI
// thread); writers on pool threads hand the value over first. A debug build
// logs a warning when a write comes from another thread. Reads are safe from
// any thread.
class PrivateEnvVariable : public QObject
{
    Q_OBJECT
public:
    explicit PrivateEnvVariable(QObject *parent = nullptr);
    ~PrivateEnvVariable() override = default;

Q_SIGNALS:
    void changed();

protected:
    // Debug-time guard of the single-writer rule; does nothing in release builds.
    void checkWriterThread(const char *operation) const;
};
