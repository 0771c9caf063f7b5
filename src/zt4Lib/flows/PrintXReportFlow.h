#pragma once

#include "IFlow.h"

// Prints the X report of a shift (the current general shift by default) on
// every printer that takes X reports. No register task goes out.
class PrintXReportFlow : public IFlow
{
public:
    PrintXReportFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;
};
