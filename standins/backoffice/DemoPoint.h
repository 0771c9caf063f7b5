#pragma once

#include <QJsonArray>
#include <QString>

class BackofficeStore;

// The seeded point of the demo back office: account "demo", point 1 with its
// terminal and exchange settings, two legal entities (the restaurant and its
// bar, whose drinks go through a Kassatka register shared by the point), cash
// and card, order statuses, kitchen and bar, two halls with tables, a menu of
// eighteen dishes (one on the stop list, draught beer from a keg on one of two
// taps, two bottled beers, a burger in two sizes with toppings, a dish at a
// typed price), two ready discounts and three users. Column names are
// the terminal's own, since it writes the rows into its tables as they come;
// PINs go as the back office sends them, in clear.
namespace DemoPoint {

inline const QString account = QStringLiteral("demo");
inline constexpr int pointId = 1;
inline constexpr int httpSyncMs = 10000;
// The broker scripts/run.sh starts (login "demo", password "demo") unless
// ZT4_MQTT_PORT moves it.
inline constexpr int mqttPort = 18830;
// The simulated Kassatka register scripts/run.sh starts (zt4KassatkaSim).
inline constexpr int kassatkaPort = 18780;
inline constexpr int barLegalEntityId = 2;
// The remote-support relay scripts/run.sh starts (zt4RelaySim) and the token it takes.
inline constexpr int relayPort = 8899;
inline const QString relayToken = QStringLiteral("demo-relay-token");
inline const QString administratorPin = QStringLiteral("1111");
inline const QString cashierPin = QStringLiteral("2222");
inline const QString waiterPin = QStringLiteral("3333");
// The point's customer display, at 127.0.0.1 (the run command's zt4CustomerDisplaySim), on the display's own port.
inline constexpr int displayPort = 30058;
inline const QString displayUuid = QStringLiteral("a0000001-0000-4000-8000-000000000001");

// The point's second terminal, the bar beside the hall (scripts/run.sh --second): a back-office
// user of its own, so that the devices it adds are its own, and not the point's master.
inline const QString secondTerminalUuid = QStringLiteral("2b0e6a52-0d8c-4b7e-9a55-3a1f6c2d9e01");

// The point's site, a delivery source.
inline const QString deliverySource = QStringLiteral("site");

// The value of the config row "terminal" for the terminal of the given uuid: the second terminal's
// own, or the point's first terminal, "Касса 1", its master.
QJsonObject terminalRecord(const QString &terminalUuid);

// The value of the config row "point" naming the point's main terminal, the first terminal
// whose record makes it the master ("Касса 1"): the point's other terminals take its word
// for the point's general shift, and nothing a heartbeat says of itself.
QJsonObject pointRecordNaming(QJsonObject point, const QString &mainTerminalUuid);

// Writes every row of the point into the store, changed at the given time; the
// bar's register answers on 127.0.0.1 at the given port and the point's broker
// listens on 127.0.0.1 at brokerPort, its relay and customer display at relayPort and displayPort. The point pays by paymentSchema: "standard" (the receipt is
// fiscalised with the payment) or "intent" (printed first, then paid or cancelled).
void seed(BackofficeStore &store, qint64 now, int kassatkaPort = DemoPoint::kassatkaPort,
          int brokerPort = DemoPoint::mqttPort, const QString &paymentSchema = QStringLiteral("standard"),
          int relayPort = DemoPoint::relayPort, int displayPort = DemoPoint::displayPort);

// A Sber card terminal on 127.0.0.1 at the given port for each legal entity of the point, paid
// into by the card payment type and shared by the point's terminals (the run command's zt4AcquiringSim).
void seedCardTerminals(BackofficeStore &store, qint64 now, int sberPort);

// The site's one order, into the first open general shift among the rows a terminal sent while the
// point has an active delivery source: its dishes in an open receipt, to be paid on delivery at the
// point (nothing paid or fiscalised yet), numbered by the site. Answers whether it put it.
bool deliverToOpenShift(BackofficeStore &store, const QJsonArray &shifts, qint64 now);

} // namespace DemoPoint
