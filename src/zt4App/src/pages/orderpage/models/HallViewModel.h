#pragma once

#include "viewmodel/AbstractViewModel.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppEnv;
class QSqlQuery;

struct HallViewRow
{
    int id = 0;
    QString name;

    void fromRow(const QSqlQuery &query);
    bool operator==(const HallViewRow &) const = default;
};

// The halls of the point that are not deleted, oldest first: the hall chooser
// of the order list and the chips above the table map.
class HallViewModel : public AbstractViewModel<HallViewRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the order page")
public:
    enum Role { IdRole = Qt::UserRole + 1, TextRole };

    explicit HallViewModel(const AppEnv *env);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    void templateUpdate() override;

protected:
    // A reload keeps the chips of the halls that stay: a chip remade under a finger loses its tap.
    QString rowKey(const HallViewRow &row) const override { return QString::number(row.id); }
    bool sameKey(const HallViewRow &a, const HallViewRow &b) const override { return a.id == b.id; }
    // Every role is read from the row.
    bool sameRow(const HallViewRow &held, const HallViewRow &fresh) const override { return held == fresh; }

private:
    const AppEnv *env;
};
