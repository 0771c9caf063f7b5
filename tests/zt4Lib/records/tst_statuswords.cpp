#include "records/Receipt.h"
#include "records/ReceiptFiscal.h"
#include "records/ReceiptItem.h"
#include "records/Shift.h"
#include "records/ShiftAmount.h"
#include "records/ShiftTransaction.h"
#include "records/StatusWords.h"
#include "repositories/DeviceRepo.h"
#include "services/orderScreenApp/OrderScreenAppDevice.h"

#include <QTest>

// The words are stored data and travel in the exchange: each must keep its
// exact spelling, case included.
class TestStatusWords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void spelling_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("expected");
        const auto add = [](const char *name, const QString &word, const char *expected) {
            QTest::newRow(name) << word << QString::fromLatin1(expected);
        };
        add("Receipt::TYPE_FULL", Receipt::TYPE_FULL, "full");
        add("Receipt::TYPE_RETURN", Receipt::TYPE_RETURN, "return");

        add("ReceiptFiscal::TYPE_SELL", ReceiptFiscal::TYPE_SELL, "sell");
        add("ReceiptFiscal::TYPE_BUY", ReceiptFiscal::TYPE_BUY, "buy");
        add("ReceiptFiscal::TYPE_SELL_RETURN", ReceiptFiscal::TYPE_SELL_RETURN, "sellReturn");
        add("ReceiptFiscal::TYPE_BUY_RETURN", ReceiptFiscal::TYPE_BUY_RETURN, "buyReturn");
        add("ReceiptFiscal::TYPE_SELL_CORRECTION", ReceiptFiscal::TYPE_SELL_CORRECTION, "sellCorrection");
        add("ReceiptFiscal::TYPE_BUY_CORRECTION", ReceiptFiscal::TYPE_BUY_CORRECTION, "buyCorrection");
        add("ReceiptFiscal::TYPE_SELL_RETURN_CORRECTION", ReceiptFiscal::TYPE_SELL_RETURN_CORRECTION,
            "sellReturnCorrection");
        add("ReceiptFiscal::TYPE_BUY_RETURN_CORRECTION", ReceiptFiscal::TYPE_BUY_RETURN_CORRECTION,
            "buyReturnCorrection");

        add("ReceiptItemStatus::PENDING_STATUS", ReceiptItemStatus::PENDING_STATUS, "pending");
        add("ReceiptItemStatus::PREPARING_STATUS", ReceiptItemStatus::PREPARING_STATUS, "preparing");
        add("ReceiptItemStatus::READY_STATUS", ReceiptItemStatus::READY_STATUS, "ready");

        add("ReceiptItemRrStatus::PENDING_STATUS", ReceiptItemRrStatus::PENDING_STATUS, "pending");
        add("ReceiptItemRrStatus::SUCCESS_STATUS", ReceiptItemRrStatus::SUCCESS_STATUS, "success");
        add("ReceiptItemRrStatus::BLOCKED_STATUS", ReceiptItemRrStatus::BLOCKED_STATUS, "blocked");
        add("ReceiptItemRrStatus::ERROR_STATUS", ReceiptItemRrStatus::ERROR_STATUS, "error");
        add("ReceiptItemRrStatus::CANCEL_STATUS", ReceiptItemRrStatus::CANCEL_STATUS, "cancel");

        add("ReceiptItemLmchzStatus::PENDING_STATUS", ReceiptItemLmchzStatus::PENDING_STATUS, "pending");
        add("ReceiptItemLmchzStatus::SUCCESS_STATUS", ReceiptItemLmchzStatus::SUCCESS_STATUS, "success");
        add("ReceiptItemLmchzStatus::BLOCKED_STATUS", ReceiptItemLmchzStatus::BLOCKED_STATUS, "blocked");
        add("ReceiptItemLmchzStatus::ERROR_STATUS", ReceiptItemLmchzStatus::ERROR_STATUS, "error");
        add("ReceiptItemLmchzStatus::CANCEL_STATUS", ReceiptItemLmchzStatus::CANCEL_STATUS, "cancel");

        add("ReceiptItemOismStatus::PENDING_STATUS", ReceiptItemOismStatus::PENDING_STATUS, "pending");
        add("ReceiptItemOismStatus::SUCCESS_STATUS", ReceiptItemOismStatus::SUCCESS_STATUS, "success");
        add("ReceiptItemOismStatus::BLOCKED_STATUS", ReceiptItemOismStatus::BLOCKED_STATUS, "blocked");
        add("ReceiptItemOismStatus::ERROR_STATUS", ReceiptItemOismStatus::ERROR_STATUS, "error");
        add("ReceiptItemOismStatus::CANCEL_STATUS", ReceiptItemOismStatus::CANCEL_STATUS, "cancel");
        add("ReceiptItemOismStatus::DECISION_STATUS", ReceiptItemOismStatus::DECISION_STATUS, "decision");

        add("ReceiptItemEgaisStatus::PENDING_STATUS", ReceiptItemEgaisStatus::PENDING_STATUS, "pending");
        add("ReceiptItemEgaisStatus::SUCCESS_STATUS", ReceiptItemEgaisStatus::SUCCESS_STATUS, "success");
        add("ReceiptItemEgaisStatus::BLOCKED_STATUS", ReceiptItemEgaisStatus::BLOCKED_STATUS, "blocked");
        add("ReceiptItemEgaisStatus::ERROR_STATUS", ReceiptItemEgaisStatus::ERROR_STATUS, "error");

        add("Shift::GENERAL_TYPE", Shift::GENERAL_TYPE, "general");
        add("Shift::PERSONAL_TYPE", Shift::PERSONAL_TYPE, "personal");

        add("ShiftTransaction::TYPE_EXPENSE", ShiftTransaction::TYPE_EXPENSE, "expense");
        add("ShiftTransaction::TYPE_REPLENISHMENT", ShiftTransaction::TYPE_REPLENISHMENT, "replenishment");

        add("ShiftAmountType::CREATED", ShiftAmountType::CREATED, "created");
        add("ShiftAmountType::CLOSED", ShiftAmountType::CLOSED, "closed");

        add("DocsInBoxOperation::ADD_ITEM", DocsInBoxOperation::ADD_ITEM, "add_item");
        add("DocsInBoxOperation::CHANGE_ITEM", DocsInBoxOperation::CHANGE_ITEM, "change_item");
        add("DocsInBoxOperation::DELETE_ITEM", DocsInBoxOperation::DELETE_ITEM, "delete_item");
        add("DocsInBoxOperation::CLOSE_ORDER", DocsInBoxOperation::CLOSE_ORDER, "close_order");
        add("DocsInBoxOperation::DELETE_ORDER", DocsInBoxOperation::DELETE_ORDER, "delete_order");
        add("DocsInBoxOperation::RETURN_ORDER", DocsInBoxOperation::RETURN_ORDER, "return_order");

        add("AcquiringOperation::PURCHASE", AcquiringOperation::PURCHASE, "purchase");
        add("AcquiringOperation::REFUND", AcquiringOperation::REFUND, "refund");
        add("AcquiringOperation::COMPARE", AcquiringOperation::COMPARE, "compare");
        add("AcquiringOperation::TEST_HOST", AcquiringOperation::TEST_HOST, "test_host");

        add("TasksName::DATABASE", TasksName::DATABASE, "database");
        add("TasksName::CALCULCATION", TasksName::CALCULCATION, "calculation");
        add("TasksName::LIST", TasksName::LIST, "list");
        add("TasksName::UNKNOWN", TasksName::UNKNOWN, "unknown");
        add("ModeName::ONETHREAD", ModeName::ONETHREAD, "oneThread");
        add("ModeName::MANYTHREAD", ModeName::MANYTHREAD, "manyThread");

        // A table name shared the same way; the device tables serve it under that name.
        add("OrderScreenAppDevice::staticTableName", OrderScreenAppDevice::staticTableName, "order_screen_app");
        add("DeviceRepo::orderScreenAppTable", DeviceRepo::orderScreenAppTable, "order_screen_app");
    }
    void spelling()
    {
        QFETCH(QString, word);
        QFETCH(QString, expected);
        QCOMPARE(word, expected);
    }

    // A new record's word fields: only the fiscal record starts with one.
    void newRecordWords()
    {
        QCOMPARE(ReceiptFiscal().type, ReceiptFiscal::TYPE_SELL);
        QCOMPARE(ReceiptItem().status, QString());
        QCOMPARE(Receipt().type, QString());
        QCOMPARE(Shift().type, QString());
        QCOMPARE(ShiftAmount().type, QString());
        QCOMPARE(ShiftTransaction().type, QString());
    }
};

QTEST_GUILESS_MAIN(TestStatusWords)
#include "tst_statuswords.moc"
