#pragma once

#include "env/EnvVariable.h"
#include "records/Order.h"
#include "viewmodel/AbstractViewModel.h"

#include <QString>
#include <QVariant>

class AppEnv;

// A list of the orders of the current general shift, whose rows build on
// OrderRow: it keeps the row of the order being edited as the rows or that
// order change, and tells the order to show once one is removed.
template <typename Row>
class OrderList : public AbstractViewModel<Row>
{
public:
    int currentIndex() const { return m_currentIndex; }

    // The row of the first order with that uuid, or -1.
    int indexOf(const QString &uuid) const
    {
        for (qsizetype i = 0; i < this->rows.size(); ++i) {
            if (this->rows.at(i).order_uuid == uuid)
                return int(i);
        }
        return -1;
    }

    // The order to show once the one in row is removed.
    QString nextUuid(int row) const { return this->rows.value(this->rowAfterRemoval(row)).order_uuid; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const final
    {
        if (!index.isValid() || index.row() < 0 || index.row() >= this->rows.size())
            return {};
        return rowValue(this->rows.at(index.row()), role);
    }

protected:
    // Follows the order being edited, current.
    OrderList(const AppEnv *env, const EnvVariable<Order> &current)
        : env(env),
          m_current(current)
    {
        QObject::connect(&current, &PrivateEnvVariable::changed, this, [this] {
            findCurrent();
            currentMoved();
        });
    }

    virtual QVariant rowValue(const Row &row, int role) const = 0;
    // The row of the order being edited may have moved: the list tells its views.
    virtual void currentMoved() = 0;

    // Looks the order being edited up in the rows held (or about to be).
    void findCurrent() { m_currentIndex = indexOf(m_current.value().uuid); }
    void rowsApplied() override { currentMoved(); }

    const AppEnv *env;

private:
    const EnvVariable<Order> &m_current;
    int m_currentIndex = 0;
};
