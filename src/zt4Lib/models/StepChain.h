#pragma once

#include "core/Futures.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <functional>

// Runs model operations strictly one after another: each step starts when the
// future of the step before it has finished, on the thread that finished it.
// A step that fails or is cancelled is noted and the next one starts all the
// same, so one broken table never holds up the others.
class StepChain
{
public:
    struct Step
    {
        QString name;
        std::function<VoidFuture()> start;
    };

    struct Failure
    {
        QString step;
        // Whether the step failed with an AppException; message and
        // description are then its texts.
        bool appException = false;
        bool cancelled = false;
        QString message;
        QString description;
    };

    // Starts the first step at once, on the calling thread. The answer holds
    // the failures in step order and never fails itself.
    static QFuture<QList<Failure>> run(QList<Step> steps);
};
