#pragma once

#include "core/Futures.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QVariant>

// The one access path to the key/value table "config". Holds no state; the
// operations are static. The synchronous pair runs on the calling thread's
// own connection and throws DBException; the asynchronous pair follows
// AsyncSQLQuery's thread rule and carries failures in its futures.
class ENVRepo : public QObject
{
    Q_OBJECT
public:
    explicit ENVRepo(QObject *parent = nullptr);
    ~ENVRepo() override = default;

    // The text the asynchronous write stores for a value.
    static QString valueText(const QVariant &value);

public Q_SLOTS:
    // Stores the value bound as it is (an integer is kept as its decimal text
    // by the column's affinity); an existing key is replaced.
    static void insertENV(const QString &name, const QVariant &value);
    // The stored text, or a null text when the key is absent.
    static QString selectENV(const QString &name);
    // Stores a JSON object as compact JSON text, anything else as its text.
    static VoidFuture asyncInsertENV(const QString &name, const QVariant &value);
    // The stored text, or an invalid variant when the key is absent.
    static QFuture<QVariant> asyncSelectENV(const QString &name);
};
