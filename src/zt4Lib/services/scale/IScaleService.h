#pragma once

#include "core/IService.h"

// The scales' service as the core knows it.
class IScaleService : public IService
{
    Q_OBJECT
public:
    using IService::IService;
};
