#pragma once

#include "core/Futures.h"

#include <QHash>
#include <QPromise>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// The order lines a flow has built but whose commit is not yet on disk. The
// screens show them at once, marked as being stored, so that a tap's total
// never waits for the disk's sync, which another writer on the same disk may
// hold for a long while. A line is told stored once its commit has returned
// (and with it the sync), and failed when its writes were rolled back: it then
// leaves the screens.
//
// A flow tells of its line from any thread; the lines themselves live on the
// GUI thread, where the screens read them. A stored line stays a little while
// with the sequence number of its store: a read started after that number
// already holds it, an earlier one may not, and looks for its uuid.
class PendingLines : public QObject
{
    Q_OBJECT
public:
    struct Line
    {
        QString uuid;
        QString orderUuid;
        int menuId = 0;
        int recipeId = 0;
        double quantity = 0.0;
        int menuPrice = 0;
        int price = 0;
        int total = 0;
        // A line the order's list does not fold with others of its dish.
        bool individual = false;
        QString name;
        QString image;
        QString icon;
        QString iconColor;
        bool isBulk = false;
        QString measurement;
        int legalEntityId = 0;
        qint64 createdAt = 0;
        // 0 while the commit is on its way; then the store's sequence number.
        quint64 storedAt = 0;
    };

    explicit PendingLines(QObject *parent = nullptr);
    ~PendingLines() override;

    // From the flow's thread: the line is built and about to be committed.
    void announce(const Line &line);
    // From the flow's thread: the line's commit has returned.
    void stored(const QString &uuid);
    // From the flow's thread: the line's writes were rolled back.
    void failed(const QString &uuid);

    // On the GUI thread: the order's lines still told of, oldest first.
    QList<Line> of(const QString &orderUuid) const;
    // On the GUI thread: the sequence number of the latest store; a read started now holds every
    // line stored at or before it.
    quint64 sequence() const { return m_sequence; }
    // On the GUI thread: whether some line of the order still waits for its commit.
    bool storing(const QString &orderUuid) const;
    // On the GUI thread: finishes once no line of the order waits for its commit.
    VoidFuture settled(const QString &orderUuid) const;

Q_SIGNALS:
    // The lines of the order changed: one came, was stored or left.
    void changed(const QString &orderUuid);

private:
    void onGui(std::function<void()> step);
    void ended(const QString &orderUuid);

    QList<Line> m_lines;
    quint64 m_sequence = 0;
    mutable QHash<QString, QList<std::shared_ptr<QPromise<void>>>> m_waiting;
};
