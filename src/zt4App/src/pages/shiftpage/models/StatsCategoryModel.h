#pragma once

#include "PaymentCategory.h"

#include "core/Futures.h"
#include "viewmodel/NewestLoads.h"

#include <QAbstractListModel>
#include <QList>
#include <QMutex>
#include <QSqlQuery>

#include <memory>

// One aggregate row of a shift statistic: a department's or a payment type's
// sum. Read on the thread that ran the statement.
struct StatsLineRow
{
    QString type;
    QString name;
    QString icon;
    int total = 0;

    void fromRow(const QSqlQuery &query);
};

// The categories of a shift statistic, as the shift summary lists them with
// one delegate: title, total and lines. A reload replaces the whole list in
// one reset; when reloads overlap, the one asked last decides.
class StatsCategoryModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles {
        NameRole = Qt::UserRole + 1,
        TotalMoneyRole,
        PaymentRole,
    };

    explicit StatsCategoryModel(QObject *parent = nullptr);
    ~StatsCategoryModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Appends one category to a list being built.
    static void createCategory(QList<PaymentCategory> &categories, const QString &title, int total,
                               const QJsonArray &lines);

protected:
    // Runs the shift's statement; build(rows) makes the new categories, which
    // replace the shown ones. An empty uuid reads nothing and answers at once.
    template <typename Build>
    VoidFuture load(const QString &sql, const QString &shiftUuid, Build build)
    {
        if (shiftUuid.isEmpty())
            return QtFuture::makeReadyFuture();
        return m_loads.load<StatsLineRow>(this, sql, {shiftUuid}, m_lock,
                                          [build](StatsCategoryModel *model, const QList<StatsLineRow> &rows) {
                                              model->replace(build(rows));
                                          });
    }

private:
    void replace(const QList<PaymentCategory> &categories);

    QList<PaymentCategory> m_categories;
    NewestLoads m_loads;
    const std::shared_ptr<QMutex> m_lock = std::make_shared<QMutex>();
};
