#include "services/acquiring/sber/SberCommon.h"

#include "services/acquiring/sber/TlvBuilder.h"

#include <QObject>
#include <QTextCodec>

namespace {

const QByteArray tagTransaction = QByteArray::fromHex("83");
const QByteArray tagAmount = QByteArray::fromHex("84");
const QByteArray tagResponseCode = QByteArray::fromHex("9b");
const QByteArray tagSlip = QByteArray::fromHex("9c");

} // namespace

QString SberCommon::decodeSlip(const QByteArray &bytes)
{
    QTextCodec *codec = QTextCodec::codecForName("IBM 866");
    return codec ? codec->toUnicode(bytes) : QString::fromLocal8Bit(bytes);
}

QJsonObject SberCommon::defaultInfo(const TlvBuilder &answer, const QString &operation)
{
    QJsonObject info;
    info.insert(QStringLiteral("operation"), operation);
    if (answer.contains(tagTransaction))
        info.insert(QStringLiteral("transactionId"), QString::fromLocal8Bit(answer.getByTag(tagTransaction)));
    if (answer.contains(tagAmount))
        info.insert(QStringLiteral("transactionSum"),
                    QString::fromLocal8Bit(answer.getByTag(tagAmount)).toDouble() / 100.0);
    if (answer.contains(tagSlip))
        info.insert(QStringLiteral("print_lines"), decodeSlip(answer.getByTag(tagSlip)));
    return info;
}

QJsonObject SberCommon::compareParse(const QJsonObject &info, const TlvBuilder &answer)
{
    QJsonObject out = info;
    if (!answer.contains(tagResponseCode)) {
        out.insert(QStringLiteral("result"), false);
        out.insert(QStringLiteral("errorCode"), -94);
        out.insert(QStringLiteral("errorString"), QObject::tr("Нет кода ответа"));
        return out;
    }
    const QByteArray code = answer.getByTag(tagResponseCode);
    if (code == "00") {
        out.insert(QStringLiteral("result"), true);
        out.insert(QStringLiteral("print_lines"), decodeSlip(answer.getByTag(tagSlip)));
        return out;
    }
    out.insert(QStringLiteral("result"), false);
    // Kept as text: a refusal reads as code 0 once it becomes an answer.
    out.insert(QStringLiteral("errorCode"), QString::fromLatin1(code.toHex()));
    out.insert(QStringLiteral("errorString"),
               QObject::tr("Ошибка сервисной операции"));
    return out;
}
