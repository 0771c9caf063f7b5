#include "DishTilePool.h"

#include <QAbstractItemModel>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QVariantMap>

DishTilePool::DishTilePool(QObject *parent)
    : QObject(parent)
{
}

DishTilePool::~DishTilePool()
{
    qDeleteAll(m_spare);
}

void DishTilePool::setTile(QQmlComponent *tile)
{
    if (tile == m_tile)
        return;
    m_tile = tile;
    qDeleteAll(m_spare);
    m_spare.clear();
    m_fills.clear();
    m_indexProperty = -1;
    Q_EMIT tileChanged();
}

DishTilePool *DishTilePool::of(QQuickItem *view)
{
    return view ? view->findChild<DishTilePool *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QAbstractItemModel *DishTilePool::model() const
{
    const QObject *view = parent();
    return view ? qobject_cast<QAbstractItemModel *>(view->property("model").value<QObject *>()) : nullptr;
}

// Follows the model the view shows: its changed rows refill the cells that show them. The
// roles are matched with the tile's properties again for a model of its own.
void DishTilePool::follow(QAbstractItemModel *model)
{
    if (model == m_model)
        return;
    disconnect(m_dataChanged);
    disconnect(m_modelGone);
    m_model = model;
    m_fills.clear();
    m_indexProperty = -1;
    if (!model)
        return;
    m_dataChanged = connect(model, &QAbstractItemModel::dataChanged, this,
                            [this](const QModelIndex &first, const QModelIndex &last) { refreshRows(first.row(), last.row()); });
    m_modelGone = connect(model, &QObject::destroyed, this, [this] {
        m_model = nullptr;
        m_fills.clear();
    });
}

// Only properties the tile declares in QML take roles, as its required ones did: a role named as
// one of the item's own (x, color, visible...) is left alone.
void DishTilePool::learnRoles(QObject *tile)
{
    m_fills.clear();
    const QMetaObject *meta = tile->metaObject();
    const QMetaObject *native = meta;
    while (native && QByteArrayView(native->className()).contains("_QML"))
        native = native->superClass();
    const int declared = native ? native->propertyCount() : 0;
    const QHash<int, QByteArray> roles = m_model->roleNames();
    for (auto it = roles.cbegin(); it != roles.cend(); ++it) {
        const int property = meta->indexOfProperty(it.value().constData());
        if (property >= declared)
            m_fills.append({property, it.key()});
    }
    const int index = meta->indexOfProperty("index");
    m_indexProperty = index >= declared ? index : -1;
}

QQuickItem *DishTilePool::make(int row)
{
    QQmlContext *context = m_tile->creationContext();
    if (!context)
        context = qmlContext(this);
    QObject *object = m_tile->beginCreate(context);
    if (!object) {
        qWarning() << "a dish tile could not be made:" << m_tile->errors();
        return nullptr;
    }
    if (m_fills.isEmpty())
        learnRoles(object);
    // Given at creation: the tile's role properties are required.
    const QModelIndex at = m_model->index(row, 0);
    QVariantMap initial;
    const QMetaObject *meta = object->metaObject();
    for (const auto &[property, role] : std::as_const(m_fills))
        initial.insert(QString::fromLatin1(meta->property(property).name()), m_model->data(at, role));
    if (m_indexProperty >= 0)
        initial.insert(QStringLiteral("index"), row);
    m_tile->setInitialProperties(object, initial);
    m_tile->completeCreate();
    auto *item = qobject_cast<QQuickItem *>(object);
    if (m_tile->isError() || !item) {
        qWarning() << "a dish tile could not be made:" << m_tile->errors();
        delete object;
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    return item;
}

QQuickItem *DishTilePool::take(DishTileCell *cell, int row)
{
    QAbstractItemModel *shown = model();
    follow(shown);
    if (!m_tile || !shown || row < 0 || row >= shown->rowCount())
        return nullptr;
    QQuickItem *tile = nullptr;
    if (!m_spare.isEmpty()) {
        tile = m_spare.takeLast();
        fill(tile, row);
    } else {
        tile = make(row);
    }
    if (tile)
        m_cells.insert(cell);
    return tile;
}

void DishTilePool::giveBack(DishTileCell *cell, QQuickItem *tile)
{
    m_cells.remove(cell);
    tile->setParentItem(nullptr);
    tile->setParent(nullptr);
    m_spare.append(tile);
}

void DishTilePool::fill(QQuickItem *tile, int row)
{
    follow(model());
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return;
    if (m_fills.isEmpty())
        learnRoles(tile);
    const QModelIndex at = m_model->index(row, 0);
    const QMetaObject *meta = tile->metaObject();
    // A QML property keeps its text as a string of the script engine, made anew on every write:
    // a value the tile already holds is not written again.
    for (const auto &[property, role] : std::as_const(m_fills)) {
        const QMetaProperty target = meta->property(property);
        const QVariant value = m_model->data(at, role);
        if (target.read(tile) != value)
            target.write(tile, value);
    }
    if (m_indexProperty >= 0)
        meta->property(m_indexProperty).write(tile, row);
}

void DishTilePool::refreshRows(int first, int last)
{
    for (DishTileCell *cell : std::as_const(m_cells)) {
        const int row = cell->row();
        if (row >= first && row <= last)
            cell->refill();
    }
}

DishTileCell::DishTileCell(QQuickItem *parent)
    : QQuickItem(parent)
{
}

DishTileCell::~DishTileCell()
{
    if (!m_tile)
        return;
    disconnect(m_tile, nullptr, this, nullptr);
    // Without its pool the tile goes with the cell, as its child.
    if (m_pool)
        m_pool->giveBack(this, m_tile);
    m_tile = nullptr;
}

int DishTileCell::row() const
{
    if (!m_modelItem || m_rowProperty < 0)
        return -1;
    return m_modelItem->metaObject()->property(m_rowProperty).read(m_modelItem).toInt();
}

void DishTileCell::refill()
{
    if (m_tile && m_pool)
        m_pool->fill(m_tile, row());
}

void DishTileCell::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change != ItemParentHasChanged)
        return;
    if (value.item && !m_tile) {
        borrow();
    } else if (!value.item && m_tile) {
        // Taken out of the view: the tile serves the next cell at once.
        disconnect(m_tile, nullptr, this, nullptr);
        if (m_pool)
            m_pool->giveBack(this, m_tile);
        m_tile = nullptr;
        Q_EMIT tileChanged();
    }
}

void DishTileCell::borrow()
{
    QQuickItem *view = parentItem() ? parentItem()->parentItem() : nullptr;
    m_pool = DishTilePool::of(view);
    if (!m_pool)
        return;
    // The row is the delegate model's item's, the object of the cell's context or of one above it.
    for (QQmlContext *context = qmlContext(this); context && !m_modelItem; context = context->parentContext()) {
        QObject *object = context->contextObject();
        const int property = object ? object->metaObject()->indexOfProperty("index") : -1;
        if (property < 0)
            continue;
        m_modelItem = object;
        m_rowProperty = property;
        const QMetaProperty index = object->metaObject()->property(property);
        if (index.hasNotifySignal())
            connect(object, index.notifySignal(), this, metaObject()->method(metaObject()->indexOfSlot("refill()")));
    }
    m_tile = m_pool->take(this, row());
    if (!m_tile)
        return;
    m_tile->setParent(this);
    m_tile->setParentItem(this);
    followSize();
    Q_EMIT tileChanged();
}

void DishTileCell::followSize()
{
    const auto sized = [this] { setSize(QSizeF(m_tile->width(), m_tile->height())); };
    connect(m_tile, &QQuickItem::widthChanged, this, sized);
    connect(m_tile, &QQuickItem::heightChanged, this, sized);
    sized();
}
