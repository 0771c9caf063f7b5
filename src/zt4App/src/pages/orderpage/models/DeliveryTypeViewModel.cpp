#include "DeliveryTypeViewModel.h"

#include "env/AppEnv.h"

#include <algorithm>

DeliveryTypeViewModel::DeliveryTypeViewModel(const AppEnv *env)
    : env(env)
{
    // The sources come from the configuration, and none are offered without a shift.
    connect(&env->deliveryConfig, &PrivateEnvVariable::changed, this, &DeliveryTypeViewModel::update);
    connect(&env->generalShift, &PrivateEnvVariable::changed, this, &DeliveryTypeViewModel::update);
}

QVariant DeliveryTypeViewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rows.size())
        return {};
    const DeliveryTypeRow &row = rows.at(index.row());
    switch (role) {
    case IdRole: return row.id;
    case TitleRole: return row.title;
    case SourceRole: return row.source;
    case ImageRole: return row.image;
    case IsActiveRole: return row.isActive;
    default: return {};
    }
}

QHash<int, QByteArray> DeliveryTypeViewModel::roleNames() const
{
    return {{IdRole, "idRole"},
            {TitleRole, "titleRole"},
            {SourceRole, "sourceRole"},
            {ImageRole, "imageRole"},
            {IsActiveRole, "isActiveRole"}};
}

void DeliveryTypeViewModel::templateUpdate()
{
    if (env->generalShift.value().uuid.isEmpty())
        return;
    const DeliveryConfig config = env->deliveryConfig.value();
    if (!config.isEnabled())
        return;
    updating = true;
    QList<DeliveryTypeRow> fresh{{0, QStringLiteral("all"), tr("Все доставки"), QString(), false}};
    // By source key, so that the ids stay put for the whole run.
    QStringList sources = config.instances.keys();
    std::sort(sources.begin(), sources.end());
    for (const QString &source : std::as_const(sources)) {
        const DeliveryConfig::InstanceConfig instance = config.instance(source);
        fresh.append({int(fresh.size()), instance.source, instance.title, instance.image, instance.is_active});
    }
    applyRows(std::move(fresh), Apply::RowCount);
    updating = false;
}
