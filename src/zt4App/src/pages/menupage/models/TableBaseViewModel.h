#pragma once

#include "viewmodel/AbstractViewModel.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppEnv;
class QSqlQuery;

// One live table with its hall's name.
struct TableBaseViewRow
{
    int id = 0;
    int hall_id = 0;
    QString table_name;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    QString shape;
    int max_guests = 0;
    QString hall_name;

    void fromRow(const QSqlQuery &query);
    bool operator==(const TableBaseViewRow &) const = default;
};

// Every live table of every hall, for moving the edited order to another
// table. Never switched off: every reset of the tables reloads it.
class TableBaseViewModel : public AbstractViewModel<TableBaseViewRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the menu page")
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        IdHallRole,
        NameRole,
        XRole,
        YRole,
        WidthRole,
        HeightRole,
        ShapeRole,
        MaxGuestRole,
        HallNameRole,
    };

    explicit TableBaseViewModel(const AppEnv *env);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    void templateUpdate() override;

    // Shared with the table map, whose rows carry the same columns.
    static QVariant value(const TableBaseViewRow &row, int role);
    static QHash<int, QByteArray> roles();
};
