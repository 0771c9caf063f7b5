#include "SecretScrubber.h"

#include <QRegularExpression>
#include <QStringView>

namespace {

// Field names whose value is a credential.
const QString kKey = QStringLiteral(
    "(?:[a-z0-9_-]*(?:password|passwd|passphrase)|пароль|(?:[a-z0-9]+[_-])?(?:pass|pwd)|[a-z0-9_-]*token"
    "|[a-z0-9_-]*secret|x-api-key|api[-_]?key|pin(?:[-_ ]?code)?|пин(?:-?код)?|authorization)");

// The names under which a bare number is a PIN ("PIN 4821", "пин-код 0042").
const QString kPinKey = QStringLiteral("(?:pin(?:[-_ ]?code)?|пин(?:-?код)?)");

// Between a name and its quoted value: a colon or an equals sign, or blanks,
// after the name's own closing quote if it has one ("password:" "x").
const QString kQuotedSeparator = QStringLiteral("(\"?(?:\\s*[:=]\"?\\s*|\\s+))");
const QString kEscapedSeparator = QStringLiteral("((?:\\\\\")?(?:\\s*[:=](?:\\\\\")?\\s*|\\s+))");

const QRegularExpression::PatternOptions kOptions =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

struct Rule
{
    QRegularExpression pattern;
    QString replacement;
};

const QList<Rule> &rules()
{
    static const QList<Rule> list = [] {
        QList<Rule> r = {
            // Authorization schemes, whatever field carries them.
            {QRegularExpression(QStringLiteral("\\b(Bearer|Basic)\\s+[A-Za-z0-9\\-._~+/]+=*"), kOptions),
             QStringLiteral("\\1 ***")},
            // "key": "value" as JSON text.
            {QRegularExpression(QStringLiteral("(\"%1\"\\s*:\\s*)\"(?:[^\"\\\\]|\\\\.)*\"").arg(kKey), kOptions),
             QStringLiteral("\\1\"***\"")},
            // \"key\": \"value\" as JSON text quoted once more by the debug stream.
            {QRegularExpression(QStringLiteral("(\\\\\"%1\\\\\"\\s*:\\s*)\\\\\"(?:[^\"\\\\]|\\\\[^\"])*\\\\\"").arg(kKey),
                                kOptions),
             QStringLiteral("\\1\\\"***\\\"")},
            // "key": 1234, true or null as JSON text.
            {QRegularExpression(QStringLiteral("(\\\\?\"%1\\\\?\"\\s*:\\s*)([^\"\\\\\\s,}\\]][^,}\\]\\s]*)").arg(kKey),
                                kOptions),
             QStringLiteral("\\1***")},
            // key=value, key: value (headers, query items, plain text).
            {QRegularExpression(QStringLiteral("\\b(%1)(\\s*[:=]\\s*)(?!\\*\\*\\*)([^\\s&,;\"'}\\]\\\\]+)").arg(kKey),
                                kOptions),
             QStringLiteral("\\1\\2***")},
            // A quoted value after the name, with or without a colon or an equals
            // sign, the name itself perhaps quoted: what a debug stream prints for
            // << "password:" << pw, and password "x", password='x'.
            {QRegularExpression(QStringLiteral("\\b(%1)%2\"(?:[^\"\\\\]|\\\\.)*\"").arg(kKey, kQuotedSeparator),
                                kOptions),
             QStringLiteral("\\1\\2\"***\"")},
            {QRegularExpression(QStringLiteral("\\b(%1)%2'(?:[^'\\\\]|\\\\.)*'").arg(kKey, kQuotedSeparator),
                                kOptions),
             QStringLiteral("\\1\\2'***'")},
            // The same once more quoted by the debug stream: \"password:\" \"x\".
            {QRegularExpression(
                 QStringLiteral("\\b(%1)%2\\\\\"(?:[^\"\\\\]|\\\\[^\"])*\\\\\"").arg(kKey, kEscapedSeparator),
                 kOptions),
             QStringLiteral("\\1\\2\\\"***\\\"")},
            // A value the debug stream printed before its name: QVariant(QString, "x") password.
            {QRegularExpression(
                 QStringLiteral("(QVariant\\(\\w+,\\s*)\"(?:[^\"\\\\]|\\\\.)*\"(\\)\\s*,?\\s*\"?%1\\b)").arg(kKey),
                 kOptions),
             QStringLiteral("\\1\"***\"\\2")},
            // A PIN written as a bare number after its name. Two digits or fewer
            // stay: a cash drawer's "pin 2" is no secret.
            {QRegularExpression(QStringLiteral("\\b(%1)(\\s*[#№]?\\s*)\\d{3,}\\b").arg(kPinKey), kOptions),
             QStringLiteral("\\1\\2***")},
            // The password in a URL's user info: mqtt://admin:pw@host, https://user:pw@host
            // and the same without a scheme. The last @ before the host ends it.
            {QRegularExpression(QStringLiteral("((?:\\b[a-z][a-z0-9+.-]*://)?[^\\s/?#@:\"'=]+):(?!\\*\\*\\*@)"
                                               "[^\\s/?#\"']*@(?=[\\w\\[])"),
                                kOptions),
             QStringLiteral("\\1:***@")},
        };
        for (Rule &rule : r)
            rule.pattern.optimize();
        return r;
    }();
    return list;
}

} // namespace

bool SecretScrubber::mayHoldSecret(const QString &text)
{
    static const QStringList words = {
        QStringLiteral("pass"),   QStringLiteral("pwd"),   QStringLiteral("пароль"), QStringLiteral("token"),
        QStringLiteral("secret"), QStringLiteral("key"),   QStringLiteral("pin"),    QStringLiteral("пин"),
        QStringLiteral("bearer"), QStringLiteral("basic"), QStringLiteral("authoriz"), QStringLiteral("@")};
    for (const QString &word : words) {
        if (text.contains(word, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString SecretScrubber::scrub(const QString &text)
{
    if (text.isEmpty() || !mayHoldSecret(text))
        return text;
    QString result = text;
    for (const Rule &rule : rules())
        result.replace(rule.pattern, rule.replacement);
    return result;
}
