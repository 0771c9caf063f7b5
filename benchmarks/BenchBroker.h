#pragma once

#include "support/MosquittoBroker.h"

#include <cstdio>

// The benchmark's own mosquitto, started; false, with why on stderr, when it cannot be.
inline bool startBenchBroker(TestSupport::MosquittoBroker &broker)
{
    if (!TestSupport::MosquittoBroker::available()) {
        std::fprintf(stderr, "mosquitto is not installed\n");
        return false;
    }
    if (!broker.start()) {
        std::fprintf(stderr, "cannot start mosquitto\n");
        return false;
    }
    return true;
}
