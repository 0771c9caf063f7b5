#include "support/BuildPaths.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageReader>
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

    // The login page's pictures at one device pixel per unit are drawn ahead (icons/drawn): each is
    // its picture as the page would have it drawn, at the size the page asks for. With
    // ZT4_DRAW_ICONS set to the source's icons folder, they are drawn anew there.
    void drawnIconsAreTheirPictures_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("drawn");
        QTest::addColumn<QSize>("size");
        QTest::newRow("product mark") << "logo/zt-logo-terminal.svg" << "drawn/zt-logo-terminal-220x28.png" << QSize(220, 28);
        QTest::newRow("language") << "language-gray.svg" << "drawn/language-gray-18x18.png" << QSize(18, 18);
        QTest::newRow("language row's arrow") << "arrow-forward-white.svg" << "drawn/arrow-forward-white-20x20.png"
                                              << QSize(20, 20);
        QTest::newRow("way out") << "exit-white.svg" << "drawn/exit-white-20x20.png" << QSize(20, 20);
    }

    void drawnIconsAreTheirPictures()
    {
        QFETCH(QString, picture);
        QFETCH(QString, drawn);
        QFETCH(QSize, size);
        QImageReader reader(QStringLiteral(":/icons/") + picture);
        reader.setScaledSize(size);
        const QImage expected = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY2(!expected.isNull(), qPrintable(reader.errorString()));
        if (const QString folder = qEnvironmentVariable("ZT4_DRAW_ICONS"); !folder.isEmpty())
            QVERIFY(expected.save(folder + QLatin1Char('/') + drawn));
        const QImage made = QImage(QStringLiteral(":/icons/") + drawn).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(made.size(), size);
        QVERIFY(made == expected);
    }

    void flagsOfTheCountryListExist()
    {
        for (const char *flag : {"ru", "am", "by"})
            QVERIFY(QFile::exists(QStringLiteral(":/icons/flags/%1.svg").arg(QLatin1String(flag))));
    }
};

QTEST_GUILESS_MAIN(tst_IconPaths)
#include "tst_iconpaths.moc"
