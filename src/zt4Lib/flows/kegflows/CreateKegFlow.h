#pragma once

#include "flows/IFlow.h"

// Registers a new keg of a keg-product dish, in the warehouse or put on a
// free tap at once (then opened now, with its attachment journalled).
class CreateKegFlow : public IFlow
{
public:
    CreateKegFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

private:
    FlowResult work() const;

    int m_menuId = 0;
    double m_quantity = 0;
    QString m_tapId;
    qint64 m_producedAt = 0;
    qint64 m_expiredAt = 0;
    qint64 m_rottedAt = 0;
    QString m_markcode;
    QString m_rrStatus;
    QString m_rrDescription;
};
