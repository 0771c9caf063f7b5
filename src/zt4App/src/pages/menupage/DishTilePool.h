#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <utility>

class QAbstractItemModel;
class QQmlComponent;
class DishTileCell;

// The dish tiles of the menu grid, kept for the grid's cells to borrow. The grid view makes and
// destroys its delegates as rows scroll in and out (it hands none on), and a tile made anew is
// some kilobytes for the script engine's collector, whose passes were the frames over budget. A
// cell is a plain item that borrows a tile here and fills its role properties from the grid's
// model in C++; a tile given back is filled again for the next cell.
class DishTilePool : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQmlComponent *tile READ tile WRITE setTile NOTIFY tileChanged FINAL)
public:
    explicit DishTilePool(QObject *parent = nullptr);
    ~DishTilePool() override;

    QQmlComponent *tile() const { return m_tile; }
    void setTile(QQmlComponent *tile);

    // The pool of the grid view a cell stands in, if it has one.
    static DishTilePool *of(QQuickItem *view);

    // A tile filled with the row, or null when none can be made.
    QQuickItem *take(DishTileCell *cell, int row);
    void giveBack(DishTileCell *cell, QQuickItem *tile);
    void fill(QQuickItem *tile, int row);

Q_SIGNALS:
    void tileChanged();

private:
    QAbstractItemModel *model() const;
    QQuickItem *make(int row);
    void follow(QAbstractItemModel *model);
    void learnRoles(QObject *tile);
    void refreshRows(int first, int last);

    QQmlComponent *m_tile = nullptr;
    QList<QQuickItem *> m_spare;
    QSet<DishTileCell *> m_cells;
    QPointer<QAbstractItemModel> m_model;
    // The tile's properties (by meta-property index) and the roles that fill them.
    QList<std::pair<int, int>> m_fills;
    int m_indexProperty = -1;
    QMetaObject::Connection m_dataChanged;
    QMetaObject::Connection m_modelGone;
};

// The grid's delegate: holds the tile it borrowed from the grid's pool and keeps it filled with
// its row while the view moves rows about.
class DishTileCell : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *tile READ tile NOTIFY tileChanged FINAL)
public:
    explicit DishTileCell(QQuickItem *parent = nullptr);
    ~DishTileCell() override;

    QQuickItem *tile() const { return m_tile; }
    int row() const;
    Q_SLOT void refill();

Q_SIGNALS:
    void tileChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void borrow();
    void followSize();

    QPointer<DishTilePool> m_pool;
    QQuickItem *m_tile = nullptr;
    QObject *m_modelItem = nullptr;
    int m_rowProperty = -1;
};
