#pragma once

#include "DocumentListModel.h"

#include "core/Futures.h"
#include "records/Shift.h"

#include <QList>

// Every shift the terminal knows, general and personal, open and closed:
// after a reload highest number first, a shift new to the rows goes to row 0.
// The shift page lists the general ones through a filter on typeRole, so the
// role numbers are part of the contract. Lookups walk the rows from row 0 and
// answer copies.
class ShiftModel : public DocumentListModel<Shift>
{
    Q_OBJECT
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        UuidRole,
        ParentUuidRole,
        TypeRole,
        NumberRole,
        // 262 has no field.
        UserIdRole = NumberRole + 2,
        CreatedByRole,
        CreatedAtRole,
        UpdatedAtRole,
        ClosedAtRole,
    };

    explicit ShiftModel(QObject *parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

    // A default (invalid) shift for a row outside the rows.
    Shift at(int row) const;
    // The first general shift, open or closed (after a reload the one with
    // the highest number); an invalid shift when none is loaded.
    Shift lastGeneral() const;
    Shift byUuid(const QString &uuid) const;
    // -1 when the uuid is not loaded.
    int indexOf(const QString &uuid) const;

public Q_SLOTS:
    // Re-reads every shift; the argument is not used. The answer finishes
    // when the rows are in place.
    VoidFuture update(QString uuid = QString()) override;
    // Upserts the shifts in one statement; then, in one reset, each in list
    // order replaces every loaded row of its uuid in place or, when none,
    // goes to row 0.
    VoidFuture insert(const QList<Shift> &shiftList);
    VoidFuture insert(const Shift &shift);
    // Deletes the shifts closed more than dayOld days ago, except the general
    // shift with the highest number, each user's personal shift with the
    // highest number, and any shift an order still belongs to.
    VoidFuture removeOldEntity(int dayOld = 0) override;

protected:
    QString selectStatement() const override;
    QString purgeStatement() const override;
    QVariant roleData(const Shift &shift, int role) const override;

private:
    // Replaces every loaded row of the shift's uuid in place; a new shift goes to row 0.
    static void place(QList<Shift> &rows, const Shift &shift);
};
