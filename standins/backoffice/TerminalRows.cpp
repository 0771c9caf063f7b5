#include "TerminalRows.h"

#include "services/syncDB/TerminalWrites.h"

namespace {

QString deviceKey(const QString &table, const QString &key)
{
    return table + QLatin1Char('/') + key;
}

} // namespace

QString TerminalRows::refusal(const QString &table, const QString &key, const QJsonObject &row,
                              const std::optional<QJsonObject> &stored, const QString &terminal, int terminalUser) const
{
    if (table == QLatin1String("config") || TerminalWrites::backOfficeTables().contains(table))
        return QStringLiteral("the back office's row: a terminal never writes it");
    if (table == TerminalWrites::menuTable) {
        if (!stored)
            return QStringLiteral("a terminal makes no dish");
        for (auto it = row.begin(); it != row.end(); ++it) {
            if (!TerminalWrites::menuColumns().contains(it.key()) && stored->value(it.key()) != it.value())
                return QStringLiteral("a terminal changes a dish's stop-list and favourite marks alone, not its %1")
                    .arg(it.key());
        }
        return {};
    }
    if (TerminalWrites::deviceTables().contains(table)) {
        const qint64 user = row.value(QStringLiteral("terminal_user_id")).toInteger(0);
        if (user != 0 && (terminalUser == 0 || user != terminalUser))
            return QStringLiteral("a device of another terminal's user");
        if (stored && (terminal.isEmpty() || m_deviceWriters.value(deviceKey(table, key)) != terminal))
            return QStringLiteral("a device the back office or another terminal set up");
        return {};
    }
    return {};
}

void TerminalRows::written(const QString &table, const QString &key, bool wasStored, const QString &terminal)
{
    if (!wasStored && !terminal.isEmpty() && TerminalWrites::deviceTables().contains(table))
        m_deviceWriters.insert(deviceKey(table, key), terminal);
}
