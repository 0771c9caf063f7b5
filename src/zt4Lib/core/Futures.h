#pragma once

#include <QFuture>
#include <QJSValue>
#include <QJsonObject>
#include <QList>

using VoidFuture = QFuture<void>;
using APIFuture = QFuture<QJsonObject>;
// A flow's answer: [] or [falsy, results...] on success, [message, description] on failure.
using FlowResult = QList<QJSValue>;
