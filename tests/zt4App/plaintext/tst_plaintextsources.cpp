#include "support/BuildPaths.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

// Every text item of the module states its format: left to the default, a text
// that looks like markup is drawn as markup. The Quick test feeds markup through
// the components one by one; this covers the text items it does not reach.
class tst_PlainTextSources : public QObject
{
    Q_OBJECT

private:
    // The body of the block whose opening brace ends at `open`, without the blocks inside it.
    static QString ownLines(const QString &text, qsizetype open)
    {
        QString own;
        int depth = 1;
        for (qsizetype i = open; i < text.size() && depth > 0; ++i) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('{'))
                ++depth;
            else if (c == QLatin1Char('}'))
                --depth;
            else if (depth == 1)
                own += c;
        }
        return own;
    }

private Q_SLOTS:
    void everyTextItemIsPlain()
    {
        static const QRegularExpression item(QStringLiteral(R"((?:^|:)\s*(Text|Label)\s*\{)"),
                                             QRegularExpression::MultilineOption);
        static const QRegularExpression format(QStringLiteral(R"((?:^|\n)\s*textFormat\s*:\s*Text\.PlainText)"));
        // The marking label draws its group separators as markup and escapes the code's own
        // markup characters itself.
        static const QStringList richByDesign{QStringLiteral("MarkirovkaLabel.qml")};
        int seen = 0;
        QStringList loose;
        QDirIterator files(BuildPaths::source("src/zt4App"), {QStringLiteral("*.qml")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            if (richByDesign.contains(QFileInfo(file.fileName()).fileName()))
                continue;
            for (const QRegularExpressionMatch &match : item.globalMatch(text)) {
                ++seen;
                if (!ownLines(text, match.capturedEnd()).contains(format)) {
                    const qsizetype line = text.left(match.capturedStart(1)).count(QLatin1Char('\n')) + 1;
                    loose << QStringLiteral("%1:%2 %3").arg(file.fileName()).arg(line).arg(match.captured(1));
                }
            }
        }
        QVERIFY(seen > 100);
        QVERIFY2(loose.isEmpty(), qPrintable(loose.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(tst_PlainTextSources)
#include "tst_plaintextsources.moc"
