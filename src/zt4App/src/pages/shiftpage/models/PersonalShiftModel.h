#pragma once

#include "PersonalShiftRow.h"
#include "SerialLoad.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppEnv;

// The personal shifts, narrowed to one user and to one general shift, for the
// shift page's personal list and the menu page's choice of waiter. Reloads run
// one at a time and the latest filters decide: a pick made during a reload is
// loaded right after it, and the overtaken answer is never shown.
class PersonalShiftModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the shift page")
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        UuidRole,
        ParentUuidRole,
        TypeRole,
        NumberRole,
        UserIdRole,
        CreatedByRole,
        CreatedAtRole,
        UpdatedAtRole,
        ClosedAtRole,
        FirstnameRole,
        LastnameRole,
    };

    explicit PersonalShiftModel(const AppEnv *env);
    ~PersonalShiftModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Switched off, a reload only marks the list out of date; switching it on
    // then reloads once.
    void enabled(bool on);
    bool isLoading() const { return m_load.isLoading(); }

public Q_SLOTS:
    void update();
    // 0 lists every user's shifts.
    void filterByUserId(int id);
    // An empty uuid keeps the general shift picked before and reads nothing.
    void filterByParentUuid(const QString &uuid);

private:
    const AppEnv *m_env;
    bool m_enabled = true;
    bool m_dirty = false;
    QList<PersonalShiftRow> m_rows;
    SerialLoad m_load;
    int m_userId = 0;
    QString m_parentUuid;
};
