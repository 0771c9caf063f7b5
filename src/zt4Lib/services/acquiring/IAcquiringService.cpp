#include "IAcquiringService.h"

#include "IAcquiringDevice.h"

bool IAcquiringService::hasTerminal(int paymentTypeId, int legalEntityId) const
{
    for (int row = 0; row < count(); ++row) {
        const IAcquiringDevice *device = at(row);
        if (device && device->payment_type_id == paymentTypeId && device->legal_entity_id == legalEntityId)
            return true;
    }
    return false;
}
