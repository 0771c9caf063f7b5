#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <optional>

// Which rows of a terminal's exchange the back office writes. It owns the point's reference
// tables and config: a terminal writes only what a terminal makes (TerminalWrites: its sales,
// shifts, cash, guests, kegs and taps, its registers' journal; of a dish its stop-list and
// favourite marks; of `config` its own key row, taken apart by TerminalKeyBinding). A device row is the terminal's when it brought it first, of its
// own terminal user or shared: a register or card terminal the back office set up stays as set.
// Any other row is refused and reported; a config row a terminal sent is never stored, so never
// handed on to the point's other terminals.
class TerminalRows
{
public:
    // Why the row sent by `terminal` (its terminal user `terminalUser`, 0 when unknown) is kept
    // out; empty when it is the terminal's to write. `key`: the row's as stored (BackofficeStore::keyOf),
    // `stored`: the back office's row of it.
    QString refusal(const QString &table, const QString &key, const QJsonObject &row,
                    const std::optional<QJsonObject> &stored, const QString &terminal, int terminalUser) const;
    // The row was written: a device row new here is its sender's from now on.
    void written(const QString &table, const QString &key, bool wasStored, const QString &terminal);

private:
    // "table/key" of each device row a terminal brought, to that terminal.
    QHash<QString, QString> m_deviceWriters;
};
