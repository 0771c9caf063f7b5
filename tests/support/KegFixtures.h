#pragma once

#include "records/Keg.h"
#include "records/KegAction.h"
#include "records/Tap.h"

#include "support/TestSupport.h"

#include <QString>

// Kegs, taps and keg actions with every field given.
namespace KegFixtures {

inline Keg makeKeg(int n)
{
    Keg keg;
    keg.uuid = TestSupport::fixtureUuid('k', n);
    keg.id = n;
    keg.menu_id = 300 + n;
    keg.nomenclature_id = 80 + n;
    keg.quantity = 30.5;
    keg.used_quantity = 2.25;
    keg.tap_id = QString::number(n);
    keg.markcode = QStringLiteral("0104650075199982215'M'R\"Y\x1d" "93abcd");
    keg.rr_status = QStringLiteral("OK");
    keg.rr_description = QStringLiteral("Код проверен");
    keg.produced_at = 1690000000;
    keg.opened_at = 1700000000;
    keg.expired_at = 1720000000;
    keg.rotted_at = 1700604800;
    keg.created_by = 7;
    keg.created_at = 1699990000 + n;
    keg.updated_at = 1700000000 + n;
    return keg;
}

inline Tap makeTap(int n)
{
    Tap tap;
    tap.id = QString::number(n);
    tap.name = QStringLiteral("Кран №%1 'светлое'").arg(n);
    tap.created_by = 7;
    tap.created_at = 1700000000 + n;
    tap.updated_at = 1700000100 + n;
    return tap;
}

inline KegAction makeKegAction(int n)
{
    KegAction action;
    action.uuid = TestSupport::fixtureUuid('a', n);
    action.id = n;
    action.keg_uuid = TestSupport::fixtureUuid('k', n);
    action.quantity = 0.5;
    action.type = KegAction::TYPE_SELL;
    action.receipt_item_uuid = TestSupport::fixtureUuid('i', n);
    action.tap_id = QString::number(n);
    action.created_by = 7;
    action.created_at = 1700000000 + n;
    action.updated_at = 1700000100 + n;
    return action;
}

} // namespace KegFixtures
