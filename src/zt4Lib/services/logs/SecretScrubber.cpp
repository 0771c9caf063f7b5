#include "SecretScrubber.h"

#include <QRegularExpression>
#include <QStringView>

namespace {

// Field names whose value is a credential.
const QString kKey = QStringLiteral(
    "(?:[a-z0-9_-]*(?:password|passwd|passphrase)|[a-z0-9_-]*token|[a-z0-9_-]*secret|x-api-key|api[-_]?key"
    "|pin(?:[-_]?code)?|authorization)");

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
    static const QStringList words = {QStringLiteral("pass"),   QStringLiteral("token"),  QStringLiteral("secret"),
                                      QStringLiteral("key"),    QStringLiteral("pin"),    QStringLiteral("bearer"),
                                      QStringLiteral("basic"),  QStringLiteral("authoriz")};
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
