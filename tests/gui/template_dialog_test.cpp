// The template dialog's widgets over its model: layout, both modes, typing,
// the two ways to close, and an engine error that leaves the dialog open.
#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "GuiFixtures.h"
#include "ModalScript.h"
#include "app/GradientPanel.h"
#include "app/UiText.h"
#include "app/TemplateDialog.h"

namespace {

// Reads the session list's rows in display order, found by the object name ListBox1.
QStringList Lines(const TemplateDialog& dialog) {
  QStringList lines;
  auto* list = dialog.findChild<QListWidget*>("ListBox1");
  for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
  return lines;
}

// Looks a label up by its object name and returns its current text.
QString Text(const TemplateDialog& dialog, const char* label) {
  return dialog.findChild<QLabel*>(QString::fromLatin1(label))->text();
}

QComboBox* Combo(const TemplateDialog& dialog, const char* name) {
  return dialog.findChild<QComboBox*>(QString::fromLatin1(name));
}

// Clears the edit with select-all and Backspace, then types one character at a time, so the combo
// reacts to each keystroke as it would for a user. For "VALENCIÁ", the first seven letters are key
// clicks and Á is inserted directly.
void Type(QComboBox* box, const QString& text) {
  box->lineEdit()->selectAll();
  QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
  for (const QChar c : text) {
    if (c.unicode() < 128)
      QTest::keyClicks(box->lineEdit(), QString(c));
    else
      box->lineEdit()->insert(QString(c));  // QTest types ASCII only
  }
}

// Converts core strings with ui::FromCore so they can be compared with the widgets' QString texts.
QStringList ToQt(const std::vector<std::string>& lines) {
  QStringList out;
  for (const std::string& line : lines) out << ui::FromCore(line);
  return out;
}

// The three sessions of template P1 in the fixture, as the list shows them: the order is padded to
// two characters, as the "100 de" row in the last test also shows.
const QStringList kP1Lines = {" 1 de 08:00 a 08:55", " 2 de 08:55 a 09:50", " 3 de 09:50 a 10:45"};

}  // namespace

// Every test builds its own dialog over state_ and doc_, which are filled once. Tests that write
// DIASHORAST.DBF into the work folder remove it again, so the tests after them start with no
// recorded template.
class TemplateDialogTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  tz::MainState state_;
  tz::XmlDocument doc_;

 private slots:
  // Writes the fixture into the temporary folder and points both the document file and the work
  // folder there, then loads doc_ once for all tests.
  void initTestCase() {
    ui::InstallFontSubstitutes();
    const std::filesystem::path root = dir_.path().toStdString();
    const std::string xml = guitest::SchoolXml();
    QFile f(dir_.filePath("centro.xml"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(xml.data(), static_cast<qint64>(xml.size()));
    f.close();
    state_.XmlFileName = root / "centro.xml";
    state_.WorkDir = root;
    doc_.Load(state_.XmlFileName);
  }

  // Size, position, modality and frame buttons are checked before show; the panel and child
  // geometry are checked after activation.
  void designedLayout() {
    TemplateDialog dialog(tz::TemplateDialogMode::ItacaToZarbo, state_, doc_);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Plantillas Horarias"));
    QCOMPARE(dialog.size(), QSize(370, 272));
    QCOMPARE(dialog.pos(), QPoint(444, 334));
    QVERIFY(dialog.isModal());
    const Qt::WindowFlags flags = dialog.windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(dialog.minimumSize() != dialog.maximumSize());  // sizeable

    dialog.show();
    QTRY_VERIFY(dialog.Activated());
    // Every control must be a child of this panel, and the panel must cover the whole dialog, for
    // its gradient to show behind them.
    auto* panel = dialog.findChild<GradientPanel*>("Draw3D4");
    QCOMPARE(panel->geometry(), dialog.rect());
    QCOMPARE(panel->TopColor(), QColor(0xA6, 0xCA, 0xF0));
    QCOMPARE(panel->BottomColor(), QColor(Qt::white));

    struct Placed {
      const char* name;
      QRect geometry;  // width/height 0: not given by the design
    };
    const Placed placed[] = {
        {"Label9", {6, 10, 0, 0}},
        {"ComboBoxValCast", {205, 6, 133, 21}},
        {"LabelPlantillas", {6, 33, 321, 33}},
        {"Label1", {228, 61, 0, 0}},
        {"ComboBoxPlantilla", {8, 80, 129, 21}},
        {"Label3", {2, 105, 0, 0}},
        {"LabelNombre", {2, 127, 162, 36}},
        {"Label2", {2, 185, 0, 0}},
        {"LabelTurno", {44, 185, 101, 23}},
        {"ListBox1", {168, 80, 197, 149}},
        {"BitBtnContinuar", {255, 234, 89, 25}},
    };
    for (const Placed& p : placed) {
      auto* w = dialog.findChild<QWidget*>(QString::fromLatin1(p.name));
      QVERIFY2(w, p.name);
      QCOMPARE(w->parentWidget(), panel);
      // When only a position is given, the widget's size is left to the widget itself, so just its
      // corner is compared.
      if (p.geometry.width() == 0)
        QCOMPARE(w->pos(), p.geometry.topLeft());
      else
        QCOMPARE(w->geometry(), p.geometry);
    }
    QCOMPARE(Text(dialog, "Label9"), QStringLiteral("Recoger Textos en: -------------->"));
    QCOMPARE(Text(dialog, "LabelPlantillas"),
             QStringLiteral(
                 "Seleccione la Plantilla Horaria que quiere aplicar a su Horario en Zarbowin."));
    QCOMPARE(Text(dialog, "Label1"), QStringLiteral("HORAS"));
    QCOMPARE(Text(dialog, "Label3"), QStringLiteral("Horario:"));
    QCOMPARE(Text(dialog, "Label2"), QStringLiteral("Turno:"));
    const QColor maroon(0x80, 0, 0);
    QCOMPARE(dialog.findChild<QLabel*>("Label9")->palette().color(QPalette::WindowText),
             QColor(Qt::red));
    QCOMPARE(dialog.findChild<QLabel*>("Label1")->palette().color(QPalette::WindowText), maroon);
    QCOMPARE(dialog.findChild<QLabel*>("LabelNombre")->palette().color(QPalette::WindowText),
             maroon);
    QCOMPARE(dialog.findChild<QLabel*>("LabelTurno")->palette().color(QPalette::WindowText),
             maroon);
    QCOMPARE(dialog.findChild<QListWidget*>("ListBox1")->palette().color(QPalette::Text),
             QColor(Qt::blue));
    // The template box is editable but has no completer, so a typed code stays exactly as typed;
    // typingRunsTheUpdate relies on this.
    auto* templates = Combo(dialog, "ComboBoxPlantilla");
    QVERIFY(templates->isEditable());
    QCOMPARE(templates->completer(), nullptr);
    QCOMPARE(templates->palette().color(QPalette::Base), QColor(Qt::yellow));
    auto* language = Combo(dialog, "ComboBoxValCast");
    QVERIFY(language->isVisible());
    QCOMPARE(language->itemText(0), QStringLiteral("VALENCIÁ"));
    QCOMPARE(language->itemText(1), QStringLiteral("CASTELLANO"));
    auto* continuar = dialog.findChild<QPushButton*>("BitBtnContinuar");
    QCOMPARE(continuar->text(), QStringLiteral("Continuar"));
    QVERIFY(continuar->isDefault());
    QVERIFY(!continuar->icon().isNull());
  }

  // In ItacaToZarbo mode, activation lists both codes, selects the first, and fills the name,
  // shift and sessions from P1 in Valencian.
  void activationShowsTheFirstTemplate() {
    TemplateDialog dialog(tz::TemplateDialogMode::ItacaToZarbo, state_, doc_);
    dialog.show();
    QTRY_VERIFY(dialog.Activated());
    auto* templates = Combo(dialog, "ComboBoxPlantilla");
    QCOMPARE(templates->count(), 2);
    QCOMPARE(templates->itemText(1), QStringLiteral("P2"));
    QCOMPARE(templates->currentText(), QStringLiteral("P1"));
    QCOMPARE(Combo(dialog, "ComboBoxValCast")->currentText(), QStringLiteral("VALENCIÁ"));
    QCOMPARE(Text(dialog, "LabelNombre"), QStringLiteral("Matí"));
    QCOMPARE(Text(dialog, "LabelTurno"), QStringLiteral("M"));
    QCOMPARE(Lines(dialog), kP1Lines);
  }

  // Each keystroke updates the labels and the list. A code no template has shows "-" and an empty
  // list, and picking from the list updates them just as typing does.
  void typingRunsTheUpdate() {
    TemplateDialog dialog(tz::TemplateDialogMode::ItacaToZarbo, state_, doc_);
    dialog.show();
    QTRY_VERIFY(dialog.Activated());
    auto* templates = Combo(dialog, "ComboBoxPlantilla");
    // After the last key, the box holds "P2", so the labels show that template's afternoon data.
    Type(templates, "P2");
    QCOMPARE(Text(dialog, "LabelNombre"), QStringLiteral("Vesprada"));
    QCOMPARE(Text(dialog, "LabelTurno"), QStringLiteral("T"));
    QCOMPARE(Lines(dialog), QStringList{" 1 de 15:00 a 15:55"});

    Type(templates, "P9");  // no template has it
    QCOMPARE(Text(dialog, "LabelNombre"), QStringLiteral("-"));
    QCOMPARE(Text(dialog, "LabelTurno"), QStringLiteral("-"));
    QVERIFY(Lines(dialog).isEmpty());
    QCOMPARE(templates->lineEdit()->text(), QStringLiteral("P9"));  // nothing completed or added
    QCOMPARE(templates->count(), 2);

    templates->setCurrentIndex(0);  // picked from the list
    QCOMPARE(Lines(dialog), kP1Lines);
    auto* language = Combo(dialog, "ComboBoxValCast");
    // Index 1 is CASTELLANO, so the name switches to P1's Castilian description.
    language->setCurrentIndex(1);
    QCOMPARE(Text(dialog, "LabelNombre"), QStringLiteral("Mañana"));
    Type(language, "valenciá");  // only the exact text is Valencian
    QCOMPARE(Text(dialog, "LabelNombre"), QStringLiteral("Mañana"));
    Type(language, "VALENCIÁ");
    QCOMPARE(Text(dialog, "LabelNombre"), QStringLiteral("Matí"));
  }

  // All three ways of closing must hand back the same choice, so one check is run once per row.
  void continuarAndTheCloseBoxHandBackTheSelection_data() {
    QTest::addColumn<int>("how");  // 0 Continuar, 1 close box, 2 Enter key
    QTest::newRow("Continuar") << 0;
    QTest::newRow("close box") << 1;
    QTest::newRow("Enter") << 2;
  }

  // The code is typed with surrounding blanks and the language is set to CASTELLANO before
  // closing, so the choice shows both trimming and the language.
  void continuarAndTheCloseBoxHandBackTheSelection() {
    QFETCH(int, how);
    TemplateDialog dialog(tz::TemplateDialogMode::ItacaToZarbo, state_, doc_);
    dialog.show();
    QTRY_VERIFY(dialog.Activated());
    Type(Combo(dialog, "ComboBoxPlantilla"), " P1 ");
    Combo(dialog, "ComboBoxValCast")->setCurrentIndex(1);
    if (how == 0) dialog.findChild<QPushButton*>("BitBtnContinuar")->click();
    if (how == 1) dialog.close();
    // Return pressed in the template box's edit must close the dialog just as Continuar does;
    // designedLayout checks that Continuar is the default button.
    if (how == 2) QTest::keyClick(Combo(dialog, "ComboBoxPlantilla")->lineEdit(), Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    const tz::TemplateChoice& choice = dialog.Choice();
    QCOMPARE(QString::fromStdString(choice.TemplateCode), QStringLiteral("P1"));
    // Blanks around a typed code do not count: " P1 " is P1.
    QCOMPARE(QString::fromStdString(choice.TemplateShift), QStringLiteral("M"));
    QCOMPARE(QString::fromStdString(choice.Language), QStringLiteral("CASTELLANO"));
    // The choice's sessions, formatted by the core, must match the rows the list showed.
    QCOMPARE(ToQt(tz::SessionLines(choice.Sessions)), kP1Lines);
  }

  // The dialog has no cancel: Escape, wherever the focus is, leaves it open
  // with what it holds.
  void escapeDoesNothing() {
    // P2 is selected first, so the test can show that Escape neither closed the dialog nor changed
    // what it holds.
    TemplateDialog dialog(tz::TemplateDialogMode::ItacaToZarbo, state_, doc_);
    dialog.show();
    QTRY_VERIFY(dialog.Activated());
    auto* templates = Combo(dialog, "ComboBoxPlantilla");
    templates->setCurrentIndex(1);
    // Escape is sent to the template edit, to the dialog and to the button, covering each place
    // the focus could be.
    QTest::keyClick(templates->lineEdit(), Qt::Key_Escape);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTest::keyClick(dialog.findChild<QPushButton*>("BitBtnContinuar"), Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    QCOMPARE(templates->currentText(), QStringLiteral("P2"));
    dialog.findChild<QPushButton*>("BitBtnContinuar")->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.Choice().TemplateCode, std::string("P2"));
  }

  // With nothing recorded the combo shows no code, and the first Down picks the first one.
  void firstDownInAnEmptyTemplateBoxPicksTheFirstCode() {
    // An empty recorded template means ZarboToItaca mode starts with no code selected, while the
    // list still holds both codes.
    guitest::WriteDiasHoras(state_.WorkDir, "");
    TemplateDialog dialog(tz::TemplateDialogMode::ZarboToItaca, state_, doc_);
    dialog.show();
    QTRY_VERIFY(dialog.Activated());
    auto* templates = Combo(dialog, "ComboBoxPlantilla");
    QCOMPARE(templates->currentText(), QString());
    QCOMPARE(templates->count(), 2);
    QTest::keyClick(templates->lineEdit(), Qt::Key_Down);
    QCOMPARE(templates->currentText(), QStringLiteral("P1"));
    QCOMPARE(Lines(dialog), kP1Lines);
    // A second Down moves to the next code.
    QTest::keyClick(templates->lineEdit(), Qt::Key_Down);
    QCOMPARE(templates->currentText(), QStringLiteral("P2"));
    // A typed code that is no template's, then Down: the first code again.
    Type(templates, "P");
    // After a partial code that matches nothing, Down starts over from the first code rather than
    // from the typed text.
    QTest::keyClick(templates->lineEdit(), Qt::Key_Down);
    QCOMPARE(templates->currentText(), QStringLiteral("P1"));
    // The table is removed so the tests that follow see no recorded template.
    std::filesystem::remove(state_.WorkDir / "DIASHORAST.DBF");
  }

  // In ZarboToItaca mode, the code recorded in DIASHORAST.DBF is the starting selection, the texts
  // change, and the language box is hidden.
  void exportModeStartsFromTheRecordedTemplate() {
    guitest::WriteDiasHoras(state_.WorkDir, "P2");
    TemplateDialog dialog(tz::TemplateDialogMode::ZarboToItaca, state_, doc_);
    dialog.show();
    QTRY_VERIFY(dialog.Activated());
    QCOMPARE(Text(dialog, "Label9"), QStringLiteral("EXPORTACIÓN A ITACA"));
    QCOMPARE(Text(dialog, "LabelPlantillas"),
             QStringLiteral("Seleccione la Plantilla Horaria que quiere aplicar para Exportar su "
                            "Horario a ITACA."));
    QVERIFY(!Combo(dialog, "ComboBoxValCast")->isVisible());
    QCOMPARE(Combo(dialog, "ComboBoxPlantilla")->currentText(), QStringLiteral("P2"));
    QCOMPARE(Text(dialog, "LabelTurno"), QStringLiteral("T"));
    dialog.findChild<QPushButton*>("BitBtnContinuar")->click();
    QCOMPARE(dialog.Choice().TemplateCode, std::string("P2"));
    // The choice carries P2's only session as order, start and end.
    QCOMPARE(dialog.Choice().Sessions, (std::vector<tz::TemplateSession>{{"1", "15:00", "15:55"}}));
    std::filesystem::remove(state_.WorkDir / "DIASHORAST.DBF");
  }

  // Without DIASHORAST.DBF, ZarboToItaca activation fails: one error naming the table is shown,
  // the dialog stays up with "-" in its labels, and any typed code is still accepted.
  void engineErrorIsShownAndTheDialogStaysOpen() {
    std::filesystem::remove(state_.WorkDir / "DIASHORAST.DBF");
    ModalScript script;
    TemplateDialog dialog(tz::TemplateDialogMode::ZarboToItaca, state_, doc_);
    // Shown without modality, so that the script answers its message boxes and
    // never the dialog itself, which this test drives.
    dialog.setModal(false);
    dialog.show();
    QTRY_VERIFY(dialog.Activated());
    // Exactly one box was shown, and it is the error box.
    QCOMPARE(script.log.size(), 1);
    QVERIFY2(script.log[0].startsWith("error: ") && script.log[0].contains("DIASHORAST"),
             qPrintable(script.log[0]));
    QCOMPARE(script.lastBoxTitle, QStringLiteral("DozadEravevUvadu"));
    QVERIFY(dialog.isVisible());
    QCOMPARE(Text(dialog, "LabelTurno"), QStringLiteral("-"));
    Type(Combo(dialog, "ComboBoxPlantilla"), "P2");  // the model has no document: nothing to show
    dialog.findChild<QPushButton*>("BitBtnContinuar")->click();
    QVERIFY(!dialog.isVisible());
    // With no document in the model there is nothing to check a code against, so P2 is accepted
    // and keeps the "-" shift.
    QCOMPARE(dialog.Choice().TemplateCode, std::string("P2"));
    QCOMPARE(dialog.Choice().TemplateShift, std::string("-"));
  }

  // A code the document lacks is refused, by "Continuar" and by the close box
  // alike: the dialog says so and stays open.
  void unknownCodeKeepsTheDialogOpen_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Continuar") << false;
    QTest::newRow("close box") << true;
  }

  // Closing with P9 is refused with one error. Closing with P2 then succeeds without a second
  // message, which is why the log size stays at 1.
  void unknownCodeKeepsTheDialogOpen() {
    QFETCH(bool, closeBox);
    ModalScript script;
    TemplateDialog dialog(tz::TemplateDialogMode::ItacaToZarbo, state_, doc_);
    // Shown without modality, so that the script answers its message boxes and
    // never the dialog itself, which this test drives.
    dialog.setModal(false);
    dialog.show();
    QTRY_VERIFY(dialog.Activated());
    // The same close action is used for both attempts, chosen by the row.
    const auto close = [&] {
      if (closeBox)
        dialog.close();
      else
        dialog.findChild<QPushButton*>("BitBtnContinuar")->click();
    };
    Type(Combo(dialog, "ComboBoxPlantilla"), "P9");
    close();
    QCOMPARE(script.log.size(), 1);
    QVERIFY2(script.log[0].startsWith("error: La plantilla horaria 'P9' no est"),
             qPrintable(script.log[0]));
    QVERIFY(dialog.isVisible());
    Type(Combo(dialog, "ComboBoxPlantilla"), "P2");
    close();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(script.log.size(), 1);
    QCOMPARE(dialog.Choice().TemplateCode, std::string("P2"));
  }

  // A session that cannot be a time slot (an order of three characters) is
  // refused as an unknown code is: the dialog says which and stays open.
  void unusableSessionKeepsTheDialogOpen() {
    // The document's P1 has one session, and its order "100" has three characters, while P2's
    // session is ordinary.
    const std::filesystem::path file =
        std::filesystem::path(dir_.path().toStdString()) / "orden.xml";
    {
      QFile f(QString::fromStdString(file.string()));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(
          "<centro><plantillas_horario>"
          "<plantilla_horario codigo=\"P1\" descripcion_val=\"A\" descripcion_cas=\"A\" "
          "turno=\"M\"/>"
          "<plantilla_horario codigo=\"P2\" descripcion_val=\"B\" descripcion_cas=\"B\" "
          "turno=\"T\"/></plantillas_horario><sesiones_horario>"
          "<sesion_horario plantilla=\"P1\" dia_semana=\"L\" sesion_orden=\"100\" "
          "hora_desde=\"08:00\" hora_hasta=\"08:55\"/>"
          "<sesion_horario plantilla=\"P2\" dia_semana=\"L\" sesion_orden=\"1\" "
          "hora_desde=\"15:00\" hora_hasta=\"15:55\"/>"
          "</sesiones_horario></centro>");
    }
    // A copy is used, so the shared state_ keeps pointing at the fixture for the other tests.
    tz::MainState state = state_;
    state.XmlFileName = file;
    tz::XmlDocument doc;
    doc.Load(file);
    ModalScript script;
    TemplateDialog dialog(tz::TemplateDialogMode::ItacaToZarbo, state, doc);
    // Shown without modality, so that the script answers its message boxes and
    // never the dialog itself, which this test drives.
    dialog.setModal(false);
    dialog.show();
    QTRY_VERIFY(dialog.Activated());
    // The session is listed without complaint; it is refused only when the dialog is closed.
    QCOMPARE(Lines(dialog), QStringList{"100 de 08:00 a 08:55"});
    dialog.findChild<QPushButton*>("BitBtnContinuar")->click();
    QCOMPARE(script.log.size(), 1);
    QVERIFY2(script.log[0].startsWith("error: Plantilla horaria 'P1'") &&
                 script.log[0].contains("'100': el orden (sesion_orden) debe ser un n"),
             qPrintable(script.log[0]));
    QVERIFY(dialog.isVisible());
    // P2's session, with order 1, passes the same check, so the dialog closes.
    Type(Combo(dialog, "ComboBoxPlantilla"), "P2");
    dialog.findChild<QPushButton*>("BitBtnContinuar")->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.Choice().TemplateCode, std::string("P2"));
  }
};

QTEST_MAIN(TemplateDialogTest)
#include "template_dialog_test.moc"
