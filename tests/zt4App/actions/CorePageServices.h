#pragma once

#include "PageServices.h"

// The page services that actions on real flows take from a running core; a
// test's own online marking check, if it has one, goes last.
template <typename Services>
PageServices corePageServices(const Services &s, MarkirovkaOnlineService *online = nullptr)
{
    return PageServices{s.businessAccessService, s.userAccessService, s.scanService, s.codeCheckService,
                        nullptr, nullptr, s.mathCoreService, s.logicService, online};
}
