#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// A register document or card operation found on its device that no record here accounts for,
// kept in point.db until a record of it arrives (by the back office or a peer). Pool threads:
// each call runs on the calling thread's connection.
namespace UnaccountedDocuments {

struct Document
{
    // "kkt" or "card".
    QString kind;
    QString device;
    int legalEntityId = 0;
    // The register's document number, or the card terminal's transaction id.
    QString number;
    // A register's documents from `number` to this one, past those read back: counted, not named.
    QString through;
    // Epoch seconds; 0 when the device does not say.
    qint64 time = 0;
    // Kopecks.
    qint64 sum = 0;
    // A card operation: "purchase" or "refund".
    QString operation;
    // Epoch seconds: when this terminal found it.
    qint64 foundAt = 0;

    QString key() const { return kind + u'|' + device + u'|' + number + (through.isEmpty() ? QString() : u'-' + through); }
    QJsonObject toJson() const;
    static Document fromJson(const QJsonObject &json);
};

inline const QString kKkt = QStringLiteral("kkt");
inline const QString kCard = QStringLiteral("card");

// Whether a stored record accounts for it: a fiscal record of that number (of the register's legal
// entity; for documents counted, of the last of them), a payment or a card operation of that
// transaction.
bool accounted(const Document &document);
// Keeps it, once.
void keep(const Document &document);
// What is kept, the accounted ones dropped from the store.
QList<Document> pending();

// One line the cashier reads.
QString lineOf(const Document &document);

} // namespace UnaccountedDocuments
