#include "support/BuildPaths.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

// Every icon, font and effect shader the QML names by a whole resource path is compiled in.
class tst_IconPaths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyNamedResourceExists()
    {
        static const QRegularExpression path(QStringLiteral(R"(qrc:(/(?:icons|fonts|shaders)/[A-Za-z0-9_./-]+\.(?:svg|png|ttf|qsb)))"));
        int seen = 0;
        QStringList missing;
        QDirIterator files(BuildPaths::source("src/zt4App"), {QStringLiteral("*.qml")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            for (const QRegularExpressionMatch &match : path.globalMatch(text)) {
                ++seen;
                if (!QFile::exists(QLatin1Char(':') + match.captured(1)))
                    missing << file.fileName() + QLatin1String(": ") + match.captured(0);
            }
        }
        QVERIFY(seen > 10);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    }

    void flagsOfTheCountryListExist()
    {
        for (const char *flag : {"ru", "am", "by"})
            QVERIFY(QFile::exists(QStringLiteral(":/icons/flags/%1.svg").arg(QLatin1String(flag))));
    }
};

QTEST_GUILESS_MAIN(tst_IconPaths)
#include "tst_iconpaths.moc"
