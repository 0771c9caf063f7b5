#pragma once

#include <QSortFilterProxyModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <initializer_list>

// A list of orders narrowed by a search text, a status and a paid state; each
// list tells the roles the text is looked for in and what else narrows it.
class OrderFilter : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit OrderFilter(QObject *parent = nullptr);

public Q_SLOTS:
    void filterByTerm(const QString &term);
    void filterByStatusName(const QString &name);
    // 2 all, 1 paid only, 0 unpaid only.
    void filterByPaid(int paid);

protected:
    // Whether a source row holds the text in one of termRoles and has the status and
    // paid state asked for.
    bool passes(const QModelIndex &row, std::initializer_list<int> termRoles, int statusRole, int paidRole) const;

private:
    QString term;
    QString statusName;
    int paid = 2;
};
