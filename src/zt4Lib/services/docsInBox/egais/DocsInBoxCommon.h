#pragma once

#include "DocsInBox.h"
#include "DxbxItem.h"
#include "core/Futures.h"

#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QString>

class ReceiptItem;
class ReceiptItemModel;
class SyncModel;

// What the EGAIS side shares: item bodies and their text, the close-order
// body, the EGAIS status of a receipt item and the download of the slip.
namespace DocsInBoxCommon {

DxbxItem dxbxItemFromJson(const QJsonObject &json);
// Compact JSON of the item body.
QString bodyToStr(const DxbxItem &item);
// An empty item for a text that is not a JSON object.
DxbxItem bodyFromStr(const QString &text);
QJsonObject bodyToJson(const DxbxItem &item);

// The close-order body: the receipt's identity, date, number, cash machine
// and shift, and one entry per row with its integrator item id.
QJsonObject createBodyForOrder(const QString &identity, int shiftNumber, int receiptNumber,
                               const QString &cashMachine, const QList<DocsInBox> &rows);

// Writes the item's EGAIS status into a copy of it and queues the copy for the
// back office; returns when both writes are done, raising the first failure.
// Pool threads only.
void updateItem(const ReceiptItem &item, ReceiptItemModel *store, SyncModel *queue, const QString &status,
                const QString &description);

// The text of the slip page. Only http and https addresses are fetched; any
// other scheme fails with a TextException and nothing is read.
QFuture<QString> getHtmlReceiptFromUrl(const QString &url);

} // namespace DocsInBoxCommon
