#include "TerminalKeyBinding.h"

#include "services/mqtt/KeyRows.h"

namespace {
constexpr qsizetype kKeySize = 32;
}

QString TerminalKeyBinding::rowKey(const QString &terminalUuid)
{
    return QStringLiteral("key:") + KeyRows::prefix + terminalUuid;
}

QJsonArray TerminalKeyBinding::take(QJsonObject *body, const QString &terminalUuid, const QString &bound, bool *refused,
                                    bool mayBind)
{
    *refused = false;
    const QString config = QStringLiteral("config");
    if (!body->contains(config))
        return {};
    QJsonArray kept;
    QJsonArray taken;
    for (const QJsonValue &value : body->value(config).toArray()) {
        const QString key = value[QStringLiteral("key")].toString();
        if (key != KeyRows::ownKey && !key.startsWith(KeyRows::prefix)) {
            kept.append(value);
            continue;
        }
        const QString text = value[QStringLiteral("value")].toString();
        // Only the sender's own row counts, whatever name it gave it.
        if (key != KeyRows::ownKey || terminalUuid.isEmpty()
            || QByteArray::fromBase64(text.toLatin1()).size() != kKeySize)
            continue;
        if ((!bound.isEmpty() || !mayBind) && bound != text) {
            *refused = true;
            continue;
        }
        taken = QJsonArray{QJsonObject{{QStringLiteral("key"), KeyRows::prefix + terminalUuid},
                                       {QStringLiteral("value"), text}}};
    }
    if (kept.isEmpty())
        body->remove(config);
    else
        body->insert(config, kept);
    return taken;
}
