#include "RelayedMessageCheck.h"

#include "services/mqtt/SealSignature.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <limits>

namespace {

const QString kSenderPrefix = QStringLiteral("tr-");

// A seal as the terminals write it: "zs2 <session> <counter> <changes> <time> <signature>".
struct Seal
{
    QByteArray text;
    QList<QByteArray> fields;
    qint64 timeMs = 0;
    // What the signature covers: the seal up to it, a line feed, the object without its seal.
    QByteArray signedBytes;
    QByteArray signature;
};

bool readSeal(const QString &text, const QJsonObject &unsealed, Seal *seal)
{
    seal->text = text.toLatin1();
    seal->fields = seal->text.split(' ');
    if (seal->fields.size() != 6 || seal->fields.at(0) != "zs2")
        return false;
    bool ok = false;
    seal->timeMs = seal->fields.at(4).toLongLong(&ok);
    if (!ok)
        return false;
    seal->signedBytes = seal->text.left(seal->text.lastIndexOf(' ')) + '\n'
        + QJsonDocument(unsealed).toJson(QJsonDocument::Compact);
    seal->signature = QByteArray::fromBase64(seal->fields.at(5));
    return true;
}

} // namespace

void RelayedMessageCheck::retired(const QString &terminalUuid, const QString &key, qint64 at)
{
    if (!terminalUuid.isEmpty() && !key.isEmpty())
        // The back office's clock counts seconds: the retirement's second counts whole.
        m_retired[terminalUuid].append({QByteArray::fromBase64(key.toLatin1()), at * 1000 + 999});
}

QList<RelayedMessageCheck::Message> RelayedMessageCheck::take(QJsonObject *body, const BoundKey &bound,
                                                              QList<Refusal> *refused)
{
    QList<Message> taken;
    const QJsonArray entries = body->take(member).toArray();
    for (qsizetype at = 0; at < entries.size(); ++at) {
        const QJsonObject entry = entries.at(at).toObject();
        QJsonObject message = QJsonDocument::fromJson(entry.value(QStringLiteral("message")).toString().toUtf8()).object();
        const QString sealText = message.take(QStringLiteral("seal")).toString();
        const QString from = message.value(QStringLiteral("from")).toString();
        const QString terminal = from.startsWith(kSenderPrefix) ? from.mid(kSenderPrefix.size()) : QString();
        Seal seal;
        if (terminal.isEmpty() || !readSeal(sealText, message, &seal) || !message.value(QStringLiteral("content")).isObject()) {
            refused->append({QStringLiteral("entry %1").arg(at), QStringLiteral("no sealed change message of a terminal")});
            continue;
        }
        const QString key = QStringLiteral("%1 %2 %3").arg(from, QString::fromLatin1(seal.fields.at(1)),
                                                           QString::fromLatin1(seal.fields.at(2)));
        if (m_taken.contains(sealText))
            continue;
        bool proven = SealSignature::verified(QByteArray::fromBase64(bound(terminal).toLatin1()), seal.signedBytes, seal.signature);
        bool underRetired = false;
        if (!proven) {
            const qint64 heardAt = entry.value(QStringLiteral("heard_at")).toInteger(std::numeric_limits<qint64>::max());
            for (const Retired &retired : m_retired.value(terminal)) {
                if (!SealSignature::verified(retired.key, seal.signedBytes, seal.signature))
                    continue;
                underRetired = true;
                proven = seal.timeMs <= retired.atMs && heardAt <= retired.atMs;
                if (proven)
                    break;
            }
        }
        if (!proven) {
            refused->append({key, underRetired ? QStringLiteral("it was sealed or heard after its sender's key was retired")
                                               : QStringLiteral("its seal is not its sender's")});
            continue;
        }
        m_taken.insert(sealText);
        taken.append({terminal, message.value(QStringLiteral("content")).toObject()});
    }
    return taken;
}
