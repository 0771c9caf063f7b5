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

private:
    const AppEnv *env;
};
