#include "DemoRegisters.h"

#include "base/Factory.h"
#include "core/Logger.h"
#include "core/exceptions/AppException.h"
#include "env/AppEnv.h"
#include "env/configs/BuiltInSettings.h"
#include "services/device/TerminalUser.h"
#include "models/LegalEntityModel.h"

#include <QJsonObject>
#include <QFuture>
#include <QHash>
#include <QSet>

namespace Kkt {

namespace {

// Per registry, on the GUI thread: the entities whose register is being saved,
// and whether the legal entity list is followed already.
struct DemoState
{
    QSet<int> saving;
    bool following = false;
};

QHash<const Factory *, DemoState> &demoStates()
{
    static QHash<const Factory *, DemoState> states;
    return states;
}

} // namespace

bool DemoRegisters::requested(const QStringList &arguments)
{
    if (arguments.contains(switchName))
        return true;
    const QString value = BuiltInSettings::value(settingKey, QString()).trimmed().toLower();
    return value == QLatin1String("true") || value == QLatin1String("1");
}

QFuture<void> DemoRegisters::provide(Factory *factory, AppEnv *env)
{
    ZT_SCOPE("provide");
    env->useMock.set(true);
    DemoState &state = demoStates()[factory];
    if (!state.following) {
        state.following = true;
        QObject::connect(factory, &QObject::destroyed, [factory] { demoStates().remove(factory); });
        QObject::connect(&env->legalEntityModel, &QAbstractItemModel::modelReset, factory,
                         [factory, env] { provide(factory, env); });
    }
    // Made before the terminal is named, a register would be every terminal's.
    if (!TerminalUser::known(factory->terminalUserId()))
        return QtFuture::makeReadyFuture();
    QList<QFuture<void>> saves;
    for (int row = 0; row < env->legalEntityModel.rowCount(); ++row) {
        const LegalEntity entity = env->legalEntityModel.at(row);
        if (entity.id == 0 || factory->kktByLegalEntity(entity.id) || state.saving.contains(entity.id))
            continue;
        state.saving.insert(entity.id);
        const int entityId = entity.id;
        const auto saved = [factory, entityId] {
            if (demoStates().contains(factory))
                demoStates()[factory].saving.remove(entityId);
        };
        const QJsonObject settings{
            {QStringLiteral("type"), QStringLiteral("atol")},
            {QStringLiteral("name"), QObject::tr("Демо ККТ %1").arg(entity.name)},
            {QStringLiteral("legal_entity_id"), entity.id},
            {QStringLiteral("is_mock"), true},
            // The finance page lists its drawer, opened through the simulated register.
            {QStringLiteral("is_have_cashdraw"), true},
        };
        saves.append(factory->upsert(settings)
                         .then([saved](IDevice *) { saved(); })
                         .onFailed([saved](const AppException &e) {
                             saved();
                             Logger::debugInfo(e.message(), ZT_FILE, "provide", __LINE__, Logger::Warning);
                         }));
    }
    if (saves.isEmpty())
        return QtFuture::makeReadyFuture();
    return QtFuture::whenAll(saves.begin(), saves.end()).then([](const QList<QFuture<void>> &) {});
}

} // namespace Kkt
