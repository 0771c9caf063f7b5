#include "PointMigrations.h"

#include "AcquiringMigration.h"
#include "BrokerMarkMigration.h"
#include "CardOperationMigration.h"
#include "ClientTotalSpentMigration.h"
#include "DeliveryLookupIndexMigration.h"
#include "DxbxMarkingMigration.h"
#include "DxbxMigration.h"
#include "FiscalTaskLinesMigration.h"
#include "FiscalTaskMigration.h"
#include "HeardRowMigration.h"
#include "InitMigration.h"
#include "KegCarriedVolumeMigration.h"
#include "KegSameSecondMigration.h"
#include "KegVolumeMigration.h"
#include "KktTaskMigration.h"
#include "MenuFavoriteMigration.h"
#include "MenuStoppedFavoriteFields.h"
#include "MqttSyncMigration.h"
#include "OrderDeliveryMigration.h"
#include "OrderLookupIndexMigration.h"
#include "OrderScreenAppMigration.h"
#include "PaidTwiceDueMigration.h"
#include "PaidTwiceNoticeMigration.h"
#include "PaymentTerminalMigration.h"
#include "PaymentTransactionMigration.h"
#include "PromoImageMigration.h"
#include "ReceiptItemNomenclatureUuid.h"
#include "ReceiptLookupIndexMigration.h"
#include "RecipeChangeAddMigration.h"
#include "RelayedMessageMigration.h"
#include "RelayedTakenMigration.h"
#include "SyncLookupIndexMigration.h"
#include "OrderNumberFactMigration.h"
#include "OrderNumberSharedMigration.h"
#include "OrderNumberGaveWayMigration.h"
#include "OrderPrintedNumberMigration.h"
#include "SharedDocumentNoticeMigration.h"
#include "UpdatedBySyncMigration.h"
#include "WriteOffReceiptItemMigration.h"

MigrationList pointMigrations()
{
    MigrationList list;
    list.push_back(std::make_unique<InitMigration>());
    list.push_back(std::make_unique<AcquiringMigration>());
    list.push_back(std::make_unique<DxbxMigration>());
    list.push_back(std::make_unique<MqttSyncMigration>());
    list.push_back(std::make_unique<MenuFavoriteMigration>());
    list.push_back(std::make_unique<DxbxMarkingMigration>());
    list.push_back(std::make_unique<MenuStoppedFavoriteFields>());
    list.push_back(std::make_unique<OrderDeliveryMigration>());
    list.push_back(std::make_unique<PaymentTransactionMigration>());
    list.push_back(std::make_unique<UpdatedBySyncMigration>());
    list.push_back(std::make_unique<OrderScreenAppMigration>());
    list.push_back(std::make_unique<WriteOffReceiptItemMigration>());
    list.push_back(std::make_unique<PromoImageMigration>());
    list.push_back(std::make_unique<RecipeChangeAddMigration>());
    list.push_back(std::make_unique<ReceiptItemNomenclatureUuid>());
    list.push_back(std::make_unique<KktTaskMigration>());
    list.push_back(std::make_unique<ClientTotalSpentMigration>());
    list.push_back(std::make_unique<ReceiptLookupIndexMigration>());
    list.push_back(std::make_unique<OrderLookupIndexMigration>());
    list.push_back(std::make_unique<CardOperationMigration>());
    list.push_back(std::make_unique<DeliveryLookupIndexMigration>());
    list.push_back(std::make_unique<FiscalTaskMigration>());
    list.push_back(std::make_unique<KegVolumeMigration>());
    list.push_back(std::make_unique<KegCarriedVolumeMigration>());
    list.push_back(std::make_unique<KegSameSecondMigration>());
    list.push_back(std::make_unique<PaymentTerminalMigration>());
    list.push_back(std::make_unique<SyncLookupIndexMigration>());
    list.push_back(std::make_unique<OrderNumberFactMigration>());
    list.push_back(std::make_unique<PaidTwiceNoticeMigration>());
    list.push_back(std::make_unique<PaidTwiceDueMigration>());
    list.push_back(std::make_unique<FiscalTaskLinesMigration>());
    list.push_back(std::make_unique<OrderNumberSharedMigration>());
    list.push_back(std::make_unique<SharedDocumentNoticeMigration>());
    list.push_back(std::make_unique<OrderPrintedNumberMigration>());
    list.push_back(std::make_unique<BrokerMarkMigration>());
    list.push_back(std::make_unique<OrderNumberGaveWayMigration>());
    list.push_back(std::make_unique<RelayedMessageMigration>());
    list.push_back(std::make_unique<HeardRowMigration>());
    list.push_back(std::make_unique<RelayedTakenMigration>());
    return list;
}
