#pragma once

#include "flows/IFlow.h"

#include <optional>

// Rewrites a keg's descriptive fields from the keg dialog: dish, volume, tap,
// dates and marking. Journals nothing; the used volume stays.
class EditKegFlow : public IFlow
{
public:
    EditKegFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);
    QFuture<FlowResult> run() override;

private:
    FlowResult work() const;

    QString m_kegUuid;
    int m_menuId = 0;
    double m_quantity = 0;
    QString m_tapId;
    qint64 m_producedAt = 0;
    qint64 m_openedAt = 0;
    qint64 m_expiredAt = 0;
    qint64 m_rottedAt = 0;
    // Absent keys keep the stored marking: the dialog does not send it back.
    std::optional<QString> m_markcode;
    std::optional<QString> m_rrStatus;
    std::optional<QString> m_rrDescription;
};
