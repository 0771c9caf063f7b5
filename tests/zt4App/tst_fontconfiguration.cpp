#include "AppStart.h"
#include "FontConfiguration.h"

#include <QFile>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QProcess>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

#include <cstdio>

// The terminal's own font configuration against the system's: the same faces and rendering for
// what the interface asks, characters outside its faces still drawn by the installed ones, and a
// configuration the environment names kept.
namespace {

const char *const kProbeVariable = "ZT4_FONTCONFIG_PROBE";

// What a match decides about a face's drawing, as text to compare.
QByteArray rendering(FcConfig *config, const QByteArray &name)
{
    FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>(name.constData()));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return "no match";
    QByteArray text;
    FcChar8 *file = nullptr;
    FcPatternGetString(match, FC_FILE, 0, &file);
    text += QByteArray("file=") + reinterpret_cast<const char *>(file);
    for (const char *integer : {FC_INDEX, FC_HINT_STYLE, FC_LCD_FILTER, FC_RGBA, FC_WEIGHT, FC_SLANT}) {
        int value = -1;
        FcPatternGetInteger(match, integer, 0, &value);
        text += QByteArray(" ") + integer + '=' + QByteArray::number(value);
    }
    for (const char *boolean : {FC_ANTIALIAS, FC_HINTING, FC_AUTOHINT, FC_EMBOLDEN, FC_EMBEDDED_BITMAP}) {
        FcBool value = 2;
        FcPatternGetBool(match, boolean, 0, &value);
        text += QByteArray(" ") + boolean + '=' + QByteArray::number(value);
    }
    FcMatrix *matrix = nullptr;
    if (FcPatternGetMatrix(match, FC_MATRIX, 0, &matrix) == FcResultMatch)
        text += " matrix=" + QByteArray::number(matrix->xy);
    FcPatternDestroy(match);
    return text;
}

// Whether any face the system's configuration knows has the character.
bool installedFaceHas(char32_t character)
{
    FcConfig *system = FcInitLoadConfigAndFonts();
    FcPattern *pattern = FcPatternCreate();
    FcCharSet *characters = FcCharSetCreate();
    FcCharSetAddChar(characters, character);
    FcPatternAddCharSet(pattern, FC_CHARSET, characters);
    FcObjectSet *objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet *faces = FcFontList(system, pattern, objects);
    const bool has = faces && faces->nfont > 0;
    FcFontSetDestroy(faces);
    FcObjectSetDestroy(objects);
    FcCharSetDestroy(characters);
    FcPatternDestroy(pattern);
    FcConfigDestroy(system);
    return has;
}

// A child started by environmentConfigurationKept(): whether the own configuration took over,
// and the face the probe family resolves to.
int probe()
{
    const bool own = FontConfiguration::useOwn();
    std::printf("own=%d %s\n", own ? 1 : 0, rendering(nullptr, "ZtProbe").constData());
    return 0;
}

} // namespace

class TestFontConfiguration : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir faces;

    // The interface's face as a file, for configurations made apart from Qt.
    QString faceFile(const QString &weight)
    {
        const QString path = faces.filePath(QStringLiteral("Onest-%1.ttf").arg(weight));
        if (!QFile::exists(path))
            QFile::copy(QStringLiteral(":/fonts/Onest/Onest-%1.ttf").arg(weight), path);
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(faces.isValid());
        // As the entry starts: the configuration taken before anything reads fonts.
        AppStart::useInterfaceFont(*qGuiApp);
        QCOMPARE(FontConfiguration::useOwn(), !FontConfiguration::environmentChooses());
    }

    void environmentChooses_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<bool>("chooses");
        QTest::newRow("none") << QByteArray() << false;
        QTest::newRow("FONTCONFIG_FILE") << QByteArray("FONTCONFIG_FILE") << true;
        QTest::newRow("FONTCONFIG_PATH") << QByteArray("FONTCONFIG_PATH") << true;
        QTest::newRow("FONTCONFIG_SYSROOT") << QByteArray("FONTCONFIG_SYSROOT") << true;
    }

    void environmentChooses()
    {
        QFETCH(QByteArray, variable);
        QFETCH(bool, chooses);
        const QList<QByteArray> all{"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"};
        QList<QByteArray> kept;
        for (const QByteArray &name : all)
            kept << qgetenv(name.constData());
        for (const QByteArray &name : all)
            qunsetenv(name.constData());
        if (!variable.isEmpty())
            qputenv(variable.constData(), "/tmp/elsewhere");
        const bool result = FontConfiguration::environmentChooses();
        for (int i = 0; i < all.size(); ++i) {
            if (kept.at(i).isNull())
                qunsetenv(all.at(i).constData());
            else
                qputenv(all.at(i).constData(), kept.at(i));
        }
        QCOMPARE(result, chooses);
    }

    // The faces the interface asks for (its own, the generic families, the system's) are the
    // same files, drawn the same way, as under the system's configuration.
    void sameFacesAsTheSystem_data()
    {
        QTest::addColumn<QByteArray>("pattern");
        for (const char *weight : {"regular", "medium", "demibold", "bold"})
            QTest::newRow(weight) << QByteArray("Onest:pixelsize=16:weight=") + weight;
        QTest::newRow("Onest italic") << QByteArray("Onest:pixelsize=14:slant=italic");
        QTest::newRow("Onest black") << QByteArray("Onest:pixelsize=18:weight=black");
        QTest::newRow("sans-serif") << QByteArray("sans-serif:pixelsize=12");
        QTest::newRow("Sans Serif") << QByteArray("Sans Serif:pixelsize=12");
        QTest::newRow("serif bold") << QByteArray("serif:weight=bold");
        QTest::newRow("monospace") << QByteArray("monospace:pixelsize=14");
        QTest::newRow("DejaVu Sans oblique") << QByteArray("DejaVu Sans:slant=oblique");
        QTest::newRow("lang=ka") << QByteArray(":lang=ka");
        QTest::newRow("no family") << QByteArray(":pixelsize=16");
    }

    void sameFacesAsTheSystem()
    {
        if (FontConfiguration::environmentChooses())
            QSKIP("the environment names the configuration");
        QFETCH(QByteArray, pattern);
        FcConfig *own = FontConfiguration::create();
        QVERIFY(own);
        FcConfig *system = FcInitLoadConfigAndFonts();
        QVERIFY(system);
        for (const char *weight : {"Regular", "Medium", "SemiBold", "Bold"}) {
            const QByteArray file = QFile::encodeName(faceFile(QLatin1String(weight)));
            for (FcConfig *config : {own, system})
                QVERIFY(FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8 *>(file.constData())));
        }
        const QByteArray ours = rendering(own, pattern);
        const QByteArray theirs = rendering(system, pattern);
        FcConfigDestroy(own);
        FcConfigDestroy(system);
        QCOMPARE(ours, theirs);
    }

    // A character the interface's face lacks is drawn by an installed face that has it: a guest's
    // name may come in any script.
    void fallbackDrawsOtherScripts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("Cyrillic") << QStringLiteral("Вход");
        QTest::newRow("Georgian") << QStringLiteral("ქართული");
        QTest::newRow("Armenian") << QStringLiteral("Հայերեն");
        QTest::newRow("Hebrew") << QStringLiteral("שלום");
        QTest::newRow("CJK") << QStringLiteral("漢字");
        QTest::newRow("emoji") << QStringLiteral("😀");
        QTest::newRow("symbols") << QStringLiteral("★☎");
    }

    void fallbackDrawsOtherScripts()
    {
        QFETCH(QString, text);
        const QList<uint> characters = text.toUcs4();
        for (uint character : characters) {
            if (!installedFaceHas(character))
                QSKIP(qPrintable(QStringLiteral("no installed face has U+%1").arg(character, 4, 16, QLatin1Char('0'))));
        }
        QFont font(QStringLiteral("Onest"));
        font.setPixelSize(16);
        QTextLayout layout(text, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        QVERIFY(!runs.isEmpty());
        for (const QGlyphRun &run : runs) {
            const QList<quint32> glyphs = run.glyphIndexes();
            QVERIFY2(!glyphs.contains(0), qPrintable(run.rawFont().familyName()));
        }
    }

    // A configuration the environment names is the one in force; without one, the own one is.
    void environmentConfigurationKept_data()
    {
        QTest::addColumn<bool>("named");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("named") << true << QByteArray("own=0 file=/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
        QTest::newRow("none") << false << QByteArray("own=1 ");
    }

    void environmentConfigurationKept()
    {
        QFETCH(bool, named);
        QFETCH(QByteArray, expected);
        if (!QFile::exists(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf")))
            QSKIP("DejaVu Serif is not installed");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = folder.filePath(QStringLiteral("fonts.conf"));
        QFile conf(file);
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("<?xml version=\"1.0\"?>\n<fontconfig>\n"
                   "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
                   "  <alias binding=\"strong\"><family>ZtProbe</family><prefer><family>DejaVu Serif</family></prefer></alias>\n"
                   "</fontconfig>\n");
        conf.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *variable : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"})
            environment.remove(QString::fromLatin1(variable));
        if (named)
            environment.insert(QStringLiteral("FONTCONFIG_FILE"), file);
        environment.insert(QString::fromLatin1(kProbeVariable), QStringLiteral("1"));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
        const QByteArray output = child.readAllStandardOutput();
        QVERIFY2(output.startsWith(expected), output.constData());
        // Without the named file the probe family is unknown: the default face stands in.
        if (!named)
            QVERIFY2(!output.contains("DejaVuSerif"), output.constData());
    }
};

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(kProbeVariable))
        return probe();
    QGuiApplication app(argc, argv);
    TestFontConfiguration test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fontconfiguration.moc"
