#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QMetaObject>
#include <QString>

// The change-queue body of a property record (SyncEntityV2::changedToJson)
// written as compact JSON text straight from its fields: the same bytes
// QJsonDocument writes of that object, without building it first. Building a
// QJsonObject key by key costs more than reading it back from its text.
namespace ChangeBody {

// The body of the record at gadget, whose own meta-object is meta (one that
// declares every property itself); empty when it is not of that kind or holds
// a value its text would not give back as it is (a whole real past 2^53, NaN).
QByteArray text(const QMetaObject &meta, const void *gadget, quint64 changeMask, const QString &uuid,
                qint64 createdAt, qint64 updatedAt);
// The object a text of text() stands for.
QJsonObject parsed(const QByteArray &text);

} // namespace ChangeBody
