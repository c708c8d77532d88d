// The report window: opened from "Proceso finalizado" after a run that left
// things out, its groups and its saved file checked against the batch tool's
// report of the same run, and its tree and save failure on their own.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "GuiFixtures.h"
#include "ModalScript.h"
#include "app/MainWindow.h"
#include "app/ReportWindow.h"
#include "app/SpanishTranslations.h"
#include "app/UiText.h"
#include "jobs/ReportModel.h"
#include "text/Cp1252Literal.h"

namespace fs = std::filesystem;

namespace {

QByteArray ReadAll(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no existe)");
}

// The lines of the groups tree: each kind, then each of its reasons, as
// "Dejado fuera: 321" and "de otra plantilla (300)".
QStringList TreeLines(const ReportWindow& window) {
  QStringList lines;
  auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("ReportGroups"));
  for (int k = 0; k < tree->topLevelItemCount(); ++k) {
    QTreeWidgetItem* kind = tree->topLevelItem(k);
    lines << kind->text(0);
    for (int g = 0; g < kind->childCount(); ++g) lines << kind->child(g)->text(0);
  }
  return lines;
}

// The same lines in the text of a report file: the kinds' lines and the
// reasons' lines ("  de otra plantilla (300):"), without indent and colon.
QStringList FileLines(const QByteArray& utf8) {
  QStringList lines;
  for (const QString& line : QString::fromUtf8(utf8).split('\n')) {
    if (line.startsWith(QStringLiteral("Dejado fuera:")) ||
        line.startsWith(QStringLiteral("Escrito incompleto:")) ||
        line.startsWith(QStringLiteral("Guardado con cambios:")))
      lines << line;
    else if (line.startsWith(QStringLiteral("  ")) && !line.startsWith(QStringLiteral("   ")) &&
             line.endsWith(QStringLiteral("):")))
      lines << line.mid(2).chopped(1);
  }
  return lines;
}

}  // namespace

class ReportWindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

  QString Path(const QString& name) const { return dir_.filePath(name); }
  fs::path Work() const { return fs::path(Path("ztemp").toStdString()); }
  QString Document() const { return QStringLiteral(TZ_EXAMPLE_DOCUMENT); }

  std::unique_ptr<MainWindow> Window(const QStringList& parameters) {
    MainWindowOptions options;
    options.parameters = parameters;
    options.programDir = Path("program");
    options.embed = [](QWidget&, std::uint64_t, QString*) { return true; };
    auto form = std::make_unique<MainWindow>(options);
    form->State().WorkDir = Work();
    form->show();
    return form;
  }

  // ITACA to ZarboWin through the window, answered as the batch tool answers:
  // only the chosen template, idle groups and teachers removed.
  void RunImport(MainWindow& form, ModalScript& script) {
    script.files.push_back(Document());
    script.confirmations = {false, true};
    form.findChild<QPushButton*>(QStringLiteral("BExportar"))->click();
    QVERIFY2(script.log.filter("error:").isEmpty(), qPrintable(script.log.join('\n')));
    QVERIFY2(!script.log.filter("message: Proceso finalizado").isEmpty(),
             qPrintable(script.log.join('\n')));
  }

  static std::shared_ptr<const tz::ReportModel> SmallModel() {
    tz::RunReport report("Informe de prueba");
    report.SetFact("Documento de ITACA", "/centros/Mª José.xml"_cp1252);
    report.SetRows("PROFT", 2);
    report.Add(tz::RunReport::Kind::LeftOut, "de otra plantilla", "grupo 1A, día 1"_cp1252);
    report.Add(tz::RunReport::Kind::LeftOut, "de otra plantilla", "grupo 1B, día 2"_cp1252);
    report.Add(tz::RunReport::Kind::Changed, "código cortado"_cp1252, "asignatura MATEMATICAS");
    return std::make_shared<const tz::ReportModel>(report);
  }

 private slots:
  void initTestCase() {
    ui::InstallFontSubstitutes();
    QVERIFY2(ui::InstallSpanishTranslations(*qApp), "qtbase_es.qm (qt6-translations-l10n)");
    QVERIFY(dir_.isValid());
    fs::create_directories(Work());
    QDir().mkpath(Path("program"));
  }

  // The sample school leaves out sessions of its other templates: "Ver informe…"
  // opens the window, whose groups and saved file are the batch tool's report.
  void reportOfALeftOutRunIsTheBatchToolsReport() {
    auto form = Window({});
    ModalScript script;
    script.openReport = true;
    script.saveReportAs = Path("informe-ventana.txt");
    QStringList tree;
    QStringList facts;
    int tableRows = 0;
    script.reportWindow = [&](ReportWindow& report) {
      tree = TreeLines(report);
      for (auto* label : report.findChildren<QLabel*>()) facts << label->text();
      tableRows = report.findChild<QTreeWidget*>(QStringLiteral("ReportRows"))->topLevelItemCount();
      QVERIFY(report.isModal());
      QVERIFY(report.isSizeGripEnabled());
    };
    RunImport(*form, script);
    QCOMPARE(script.lastBoxButtons, (QStringList{"Aceptar", "Ver informe…"}));
    QVERIFY2(script.log.contains(QStringLiteral(
                 "report: Informe de la transformación de ITACA a ZarboWin")),
             qPrintable(script.log.join('\n')));
    QVERIFY2(facts.contains(Document()), qPrintable(facts.join('|')));
    QVERIFY2(facts.contains(QString::fromStdString(Work().string())), qPrintable(facts.join('|')));
    QCOMPARE(tableRows, 7);  // every table rebuilt
    QVERIFY(form->isVisible());

    QProcess batch;
    batch.start(QStringLiteral(TZ_BATCH_TOOL),
                {"to-zarbowin", Document(), "--workdir", QString::fromStdString(Work().string()),
                 "--report", Path("informe-lotes.txt")});
    QVERIFY(batch.waitForFinished(120000));
    QVERIFY2(batch.exitCode() == 0, batch.readAllStandardError().constData());

    const QByteArray batchReport = ReadAll(Path("informe-lotes.txt"));
    const QStringList expected = FileLines(batchReport);
    QVERIFY2(expected.size() > 3, batchReport.constData());  // something was left out
    QCOMPARE(tree, expected);
    QCOMPARE(ReadAll(Path("informe-ventana.txt")), batchReport);
  }

  // "Aceptar" is the default answer: the report window opens only when asked for.
  void aceptarClosesWithoutTheReport() {
    auto form = Window({});
    ModalScript script;
    RunImport(*form, script);
    QCOMPARE(script.lastBoxButtons, (QStringList{"Aceptar", "Ver informe…"}));
    QVERIFY(script.log.filter("report:").isEmpty());
  }

  // Started by ZarboWin: the report is seen while the window is still up.
  void hostModeShowsTheReportBeforeClosing() {
    auto form = Window({"exportar", "1A2B"});
    ModalScript script;
    script.openReport = true;
    bool formShown = false;
    script.reportWindow = [&](ReportWindow&) { formShown = form->isVisible(); };
    RunImport(*form, script);
    QVERIFY2(!script.log.filter("report:").isEmpty(), qPrintable(script.log.join('\n')));
    QVERIFY(formShown);
    QVERIFY(!form->isVisible());
    QCOMPARE(ReadAll(QDir(Path("program")).filePath("Zarbowin.ini")),
             QByteArray("[Transformadores]\r\nTransformado=1\r\n"));
  }

  // A group's items come into the tree when it is opened, all of them, in order.
  void groupsOpenToTheirItems() {
    ReportWindow window(SmallModel());
    window.show();
    auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("ReportGroups"));
    QCOMPARE(TreeLines(window),
             (QStringList{"Dejado fuera: 2", "de otra plantilla (2)", "Escrito incompleto: nada",
                          "Guardado con cambios: 1", "código cortado (1)"}));
    QTreeWidgetItem* group = tree->topLevelItem(0)->child(0);
    QCOMPARE(group->childCount(), 0);
    group->setExpanded(true);
    QCOMPARE(group->childCount(), 2);
    QCOMPARE(group->child(0)->text(0), QStringLiteral("grupo 1A, día 1"));
    QCOMPARE(group->child(1)->text(0), QStringLiteral("grupo 1B, día 2"));
    group->setExpanded(false);
    group->setExpanded(true);
    QCOMPARE(group->childCount(), 2);  // filled once
    QCOMPARE(window.windowTitle(), QStringLiteral("Informe de prueba"));
    QVERIFY(!window.findChildren<QLabel*>().isEmpty());
  }

  // A file that cannot be written: the error names it, the window stays, nothing is half-written.
  void saveFailureIsShown() {
    ReportWindow window(SmallModel());
    window.show();
    ModalScript script;
    const QString bad = Path("no-existe/informe.txt");
    QVERIFY(!window.SaveTo(bad));
    QCOMPARE(script.log.size(), 1);
    QVERIFY2(script.log[0].startsWith(QStringLiteral("error: No se puede escribir el informe")),
             qPrintable(script.log[0]));
    QVERIFY2(script.log[0].contains(QStringLiteral("informe.txt")), qPrintable(script.log[0]));
    QVERIFY(window.isVisible());
    QVERIFY(!QFile::exists(bad));

    QVERIFY(window.SaveTo(Path("pequeño.txt")));
    QCOMPARE(QString::fromUtf8(ReadAll(Path("pequeño.txt"))),
             ui::FromCore(SmallModel()->Text()));
  }
};

QTEST_MAIN(ReportWindowTest)
#include "report_window_test.moc"
