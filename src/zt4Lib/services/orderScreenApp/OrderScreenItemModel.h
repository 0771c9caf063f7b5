#pragma once

#include <QJsonObject>
#include <QMutex>
#include <QObject>

#include <atomic>
#include <memory>

class AppEnv;
class LogicService;

// The order feed of the customer displays: the current order's lines, merged
// where a line may be, its totals and its guest, rebuilt from the database on
// every change and handed out through sendItemsToClientApps. Keeps nothing
// between updates. Lives on the GUI thread; each update reads on the pool.
class OrderScreenItemModel : public QObject
{
    Q_OBJECT
public:
    OrderScreenItemModel(AppEnv *env, LogicService *logic, QObject *parent = nullptr);
    ~OrderScreenItemModel() override;

    // Follows the current order and the receipt items; once, however often it is called.
    void enable();
    void disable();
    bool isEnabled() const { return m_enabled; }

    // The grouping query: one row per displayed line of the order bound to it.
    static const QString &linesQuery();

public Q_SLOTS:
    void update();

Q_SIGNALS:
    // One whole object per update; an update older than one already sent is dropped.
    void sendItemsToClientApps(QJsonObject response);

private:
    struct Outbox;

    AppEnv *m_env;
    LogicService *m_logic;
    bool m_enabled = false;
    QMetaObject::Connection m_orderConnection;
    QMetaObject::Connection m_itemsConnection;
    std::atomic<quint64> m_issued{0};
    std::shared_ptr<Outbox> m_outbox;
};
