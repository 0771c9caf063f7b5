#pragma once

#include "core/IService.h"

#include <QString>

class AppEnv;

namespace Kkt {
class AbstractService;
}

// The point's general shift closed on another terminal: that terminal's
// evening Z ran on its own registers only, so the registers of this terminal
// close their fiscal shifts when the close is heard. A register that cannot
// is named to the cashier, who must run its Z. Lives on the GUI thread; the
// registers are asked from the pool.
class ShiftCloseFollower : public IService
{
    Q_OBJECT
public:
    ShiftCloseFollower(AppEnv *env, Kkt::AbstractService *kkt, QObject *parent = nullptr);

public Q_SLOTS:
    void run() override {}
    void stop() override {}
    // The environment's general shift was just held closed by a heard close.
    void heardClose();

private:
    AppEnv *m_env;
    Kkt::AbstractService *m_kkt;
    // Heard through both exchanges: each close is followed once.
    QString m_followed;
};
