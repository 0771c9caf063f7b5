#pragma once

#include "pages/menupage/models/TableBaseViewModel.h"
#include "viewmodel/AbstractViewModel.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppEnv;
class QSqlQuery;

// One table of a hall as the map draws it.
struct TableViewRow : TableBaseViewRow
{
    bool is_busy = false;

    void fromRow(const QSqlQuery &query);
    bool operator==(const TableViewRow &) const = default;
};

// The table map of one hall: the live tables, which of them an unpaid order
// of the current general shift occupies, and the size of the drawing.
class TableViewModel : public AbstractViewModel<TableViewRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the order page")
    Q_PROPERTY(int maxWidth READ hallMaxWidth NOTIFY propertyChanged FINAL)
    Q_PROPERTY(int maxHeight READ hallMaxHeight NOTIFY propertyChanged FINAL)
    Q_PROPERTY(int freeTablesCount READ tableFreeCount NOTIFY propertyChanged FINAL)
    Q_PROPERTY(int busyTablesCount READ tableBusyCount NOTIFY propertyChanged FINAL)
public:
    // The roles of every table, then whether it is busy.
    enum Role { StatusRole = TableBaseViewModel::HallNameRole + 1 };

    // What the parse finds besides the rows.
    struct Figures
    {
        int busy = 0;
        int free = 0;
        int maxWidth = 0;
        int maxHeight = 0;
    };

    explicit TableViewModel(const AppEnv *env);

    int hallMaxWidth() const { return m_figures.maxWidth; }
    int hallMaxHeight() const { return m_figures.maxHeight; }
    int tableFreeCount() const { return m_figures.free; }
    int tableBusyCount() const { return m_figures.busy; }
    int hallId() const { return m_hallId; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    void templateUpdate() override;

public Q_SLOTS:
    void filterByHallId(int hallId);

Q_SIGNALS:
    void propertyChanged();

protected:
    void rowsApplied() override;
    // A reload keeps the tiles of the tables that stay: a tile remade under a finger loses its tap.
    QString rowKey(const TableViewRow &row) const override { return QString::number(row.id); }
    bool sameKey(const TableViewRow &a, const TableViewRow &b) const override { return a.id == b.id; }
    // Every role is read from the row.
    bool sameRow(const TableViewRow &held, const TableViewRow &fresh) const override { return held == fresh; }

private:
    const AppEnv *env;
    int m_hallId = 0;
    Figures m_figures;
};
