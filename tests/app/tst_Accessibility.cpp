/*
 * Opens the real main window and the user dialog and asks Qt's accessibility interface what their
 * controls report: role, name, state, label relation and text. Each test function builds its own
 * Windows, so what one data row types or opens does not reach the next. Controls are found by
 * object name, and the expected names are the Turkish or English captions as shown, colon
 * included. Tests that loop over whatever they find also check that they found something, so an
 * empty search cannot pass.
 */
#include "tests/app/AppTestSupport.h"
#include "app/widgets/DataEdit.h"
#include "app/widgets/DataGrid.h"
#include "app/widgets/DataNavigator.h"
#include "app/forms/formAyarMain.h"
#include "app/forms/formKullaniciGir.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

// What a screen reader is told about the windows, read through the accessibility interface.

namespace {

// A null widget gives null, so a findChild() that finds nothing ends at the caller's
// QVERIFY(iface) instead of a crash. Qt keeps the interface it returns; callers must not delete
// it.
QAccessibleInterface* accessible(QWidget* widget)
{
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

// A widget without an interface yields a visible marker, which a failure message can tell apart
// from an empty name.
QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* iface = accessible(widget);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

// The main window with every page shown once, so pages built on first show exist too,
// and the user dialog opened over it for a new user.
struct Windows {
    // Member order matters: Main is built from Place.files(), so Place comes first. Destruction
    // runs in reverse, so Place and Recorder outlast both windows.
    Workplace Place;
    BoxRecorder Recorder;
    TfrmAyarMain Main{Place.files()};
    // Held by pointer because it can be built only after Main has shown its pages, in the
    // constructor body.
    std::unique_ptr<TfrmKullaniciGir> Dialog;

    Windows()
    {
        Main.show();
        showEveryPage(Main);
        // Comes after showEveryPage(), since shownTable() reads the table from the main window
        // that is already up.
        Dialog = std::make_unique<TfrmKullaniciGir>(&Main, shownTable(Main), TfrmKullaniciGir::AddUser);
        Dialog->show();
        // Lets pending show and layout events run before a test reads the controls.
        QCoreApplication::processEvents();
    }
    ~Windows()
    {
        // The dialog must go before Main closes; member destruction alone would remove it only
        // after close().
        Dialog.reset();
        Main.close();
    }

    QList<QWidget*> forms() { return {&Main, Dialog.get()}; }
    // Only "dialog" is matched; any other name means the main window, so a misspelt form shows up
    // as a box that is not found.
    QWidget* form(const QString& name)
    {
        return name == QLatin1String("dialog") ? static_cast<QWidget*>(Dialog.get()) : &Main;
    }
};

} // namespace

class tst_Accessibility : public QObject {
    Q_OBJECT

private slots:
    void editBoxIsNamedByItsLabel_data();
    void editBoxIsNamedByItsLabel();
    void noTwoEditBoxesShareAName();
    void gridAndNavigatorAreNamed_data();
    void gridAndNavigatorAreNamed();
    void gatewayTrialControlsAreNamed_data();
    // Qt Test pairs a slot with the data function of the same name plus "_data", so this runs the
    // shared body on other rows. Both data functions must therefore declare the columns widget,
    // role and name with the same types.
    void gatewayTrialControlsAreNamed() { gridAndNavigatorAreNamed(); }
    void gatewayUserChoiceIsLabelled();
    void passwordBoxesExposeNoText_data();
    void passwordBoxesExposeNoText();
    void labelsAddNoKeyboardShortcut();
};

void tst_Accessibility::editBoxIsNamedByItsLabel_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("readOnly");
    const struct {
        const char* form;
        const char* box;
        const char* name;
        bool readOnly;
    } rows[] = {
        {"main", "EditTCGBAlinacakDosya", "Alınacak Dizin (CUSRES):", false},
        {"main", "EditFTPSunucudakiAdi", "Gönderilecek Dizin (CUSDEC):", false},
        {"main", "EditSyntaxIdentifier", "Syntax Identifier", false},
        {"main", "EditSyntaxVersionNumber", "Syntax Version Number", false},
        {"main", "EditMessageVersionNumber", "Message Version Number", false},
        {"main", "EditMessageReleaseNumber", "Message Release Number", false},
        {"main", "EditControllingAgency", "Controlling Agency", false},
        {"main", "EditMessageCounter", "Message Sender Number Counter", true},
        {"main", "EditOutgoingFileCounter", "Outgoing File Counter", true},
        {"main", "EditIncomingFileCounter", "Incoming File Counter", true},
        {"main", "EditFTPSunucuIp", "GW1:", false},
        {"main", "EditFTPSunucuIp_GW2", "GW2:", false},
        {"main", "EditFTPSunucuIp_GW3", "GW3:", false},
        {"main", "EditFTPSunucuIp_GW4", "GW4:", false},
        {"main", "EditFTPSunucuIp_GW5", "GW5:", false},
        {"main", "EditFTPSunucuPort", "Port:", false},
        {"dialog", "DBEdit1", "EDI Kullanıcı Adı (FTP):", false},
        {"dialog", "DBEdit2", "EDI Kullanıcı Şifresi (FTP):", false},
        {"dialog", "DBEdit3", "Mesaj Şifresi:", false},
    };
    // The box name doubles as the row's tag, so a failure says which box it was. Captions hold
    // Turkish letters and need fromUtf8(); object names are plain ASCII.
    for (const auto& row : rows)
        QTest::newRow(row.box) << QString::fromLatin1(row.form) << QString::fromLatin1(row.box)
                               << QString::fromUtf8(row.name) << row.readOnly;
}

void tst_Accessibility::editBoxIsNamedByItsLabel()
{
    QFETCH(QString, form);
    QFETCH(QString, box);
    QFETCH(QString, name);
    QFETCH(bool, readOnly);
    Windows windows;
    auto* edit = windows.form(form)->findChild<QLineEdit*>(box);
    QVERIFY(edit);
    QAccessibleInterface* iface = accessible(edit);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QCOMPARE(iface->text(QAccessible::Name), name);
    // The state is a one-bit field, which QCOMPARE cannot bind to, hence the conversion to bool.
    QCOMPARE(bool(iface->state().readOnly), readOnly);
}

// A box added later without a label of its own would borrow its frame's title, or nothing.
void tst_Accessibility::noTwoEditBoxesShareAName()
{
    Windows windows;
    for (QWidget* form : windows.forms()) {
        // Starts empty for each form, so names are compared only within one form's search.
        QSet<QString> seen;
        for (QLineEdit* edit : form->findChildren<QLineEdit*>()) {
            // Trimming makes a name of blanks count as empty, and two names differing only in
            // outer spaces count as the same.
            const QString name = accessibleName(edit).trimmed();
            QVERIFY2(!name.isEmpty(), qPrintable(edit->objectName()));
            QVERIFY2(!seen.contains(name), qPrintable(edit->objectName() + QLatin1String(": ") + name));
            seen.insert(name);
        }
        QVERIFY(!seen.isEmpty());
    }
}

void tst_Accessibility::gridAndNavigatorAreNamed_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<int>("role"); // -1: any
    QTest::addColumn<QString>("name");
    // The role travels as an int so that -1, which is no role, can mean that the row checks the
    // name alone.
    QTest::newRow("grid") << "DBGrid1" << int(QAccessible::Table) << QStringLiteral("EDI Kullanıcıları");
    QTest::newRow("navigator") << "DBNavigator1" << -1 << QStringLiteral("Kayıt gezgini");
    QTest::newRow("first") << "NavButton0" << int(QAccessible::Button) << QStringLiteral("İlk kayıt");
    QTest::newRow("prior") << "NavButton1" << int(QAccessible::Button) << QStringLiteral("Önceki kayıt");
    QTest::newRow("next") << "NavButton2" << int(QAccessible::Button) << QStringLiteral("Sonraki kayıt");
    QTest::newRow("last") << "NavButton3" << int(QAccessible::Button) << QStringLiteral("Son kayıt");
}

void tst_Accessibility::gridAndNavigatorAreNamed()
{
    QFETCH(QString, widget);
    QFETCH(int, role);
    QFETCH(QString, name);
    Windows windows;
    // Searches the main window only, although the dialog is open as well.
    QAccessibleInterface* iface = accessible(windows.Main.findChild<QWidget*>(widget));
    QVERIFY(iface);
    if (role >= 0)
        QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
}

// The controls of "Bağlantıyı Dene" are read out by their captions and their label.
void tst_Accessibility::gatewayTrialControlsAreNamed_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::newRow("TLS") << "CheckBox1" << int(QAccessible::CheckBox) << QStringLiteral("TLS ile");
    QTest::newRow("button") << "Button1" << int(QAccessible::Button) << QStringLiteral("Bağlantıyı Dene");
}

// On Linux a combo box's name is its text; the label reaches the screen reader as its relation.
void tst_Accessibility::gatewayUserChoiceIsLabelled()
{
    Windows windows;
    QAccessibleInterface* iface = accessible(windows.Main.findChild<QWidget*>(QStringLiteral("ComboBox1")));
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::ComboBox);
    QStringList labels;
    // Asks only for the relations in which another object labels the box. Comparing the whole list
    // means a missing label fails, and so does a second one.
    for (const auto& [label, relation] : iface->relations(QAccessible::Label))
        labels << label->text(QAccessible::Name);
    QCOMPARE(labels, QStringList{QStringLiteral("Kullanıcı:")});
}

// The passwords never reach the accessibility interface: no value, no text through the text
// interface. The user name box beside them shows what was typed, so the reading itself works.
void tst_Accessibility::passwordBoxesExposeNoText_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("masked");
    QTest::newRow("user name") << "DBEdit1" << false;
    QTest::newRow("FTP password") << "DBEdit2" << true;
    QTest::newRow("message password") << "DBEdit3" << true;
}

void tst_Accessibility::passwordBoxesExposeNoText()
{
    QFETCH(QString, box);
    QFETCH(bool, masked);
    Windows windows;
    auto* edit = windows.Dialog->findChild<DataEdit*>(box);
    QVERIFY(edit);
    // Two distinct parts, "Gizli" and "42", so that a value showing only a piece of the password
    // is caught too.
    const QString typed = QStringLiteral("Gizli-42");
    QTest::keyClicks(edit, typed);
    // text() returns the real content even when the box masks it. This proves that the keys
    // arrived and that the box began empty; otherwise the checks for absent text below could pass
    // on an empty box.
    QCOMPARE(edit->text(), typed);

    QAccessibleInterface* iface = accessible(edit);
    QVERIFY(iface);
    QAccessibleTextInterface* text = iface->textInterface();
    QVERIFY(text);
    const QString all = text->text(0, text->characterCount());
    const QString value = iface->text(QAccessible::Value);
    if (masked) {
        // Checks for the typed parts rather than for an empty value, because a masked box may
        // report one mask character per letter.
        QVERIFY2(!value.contains(QLatin1String("Gizli")) && !value.contains(QLatin1String("42")),
                 qPrintable(value));
        QCOMPARE(all, QString());
        // textAtOffset() writes the bounds through these pointers; only the returned text matters
        // here. In a one-line box the line at offset 0 would be the whole password, so this is a
        // second way to it beside text().
        int start = 0;
        int end = 0;
        QCOMPARE(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end), QString());
        QVERIFY(!iface->text(QAccessible::Name).contains(QLatin1String("Gizli")));
    }
    else {
        QCOMPARE(value, typed);
        QCOMPARE(all, typed);
    }
}

// A label gives its box an Alt+letter shortcut only when its caption has "&": none may, so
// naming boxes by their labels leaves the keyboard as it was.
void tst_Accessibility::labelsAddNoKeyboardShortcut()
{
    Windows windows;
    int buddies = 0;
    for (QWidget* form : windows.forms()) {
        for (QLabel* label : form->findChildren<QLabel*>()) {
            // A label without a buddy names no box and can give none a shortcut.
            if (!label->buddy())
                continue;
            ++buddies;
            // mnemonic() returns an Alt key for a caption such as "&Port" (Alt+P) and an empty
            // sequence when there is no "&" before a letter; "&&" is a literal ampersand.
            QVERIFY2(QKeySequence::mnemonic(label->text()).isEmpty(), qPrintable(label->text()));
        }
    }
    // Without this the test would pass if the labels lost their buddies altogether.
    QVERIFY(buddies > 0);
}

QTEST_MAIN(tst_Accessibility)
#include "tst_Accessibility.moc"
