// The three boxes as they really show, not through the test handler: whatever the
// text holds is shown as typed.
#include "tests/app/AppTestSupport.h"
#include "app/program/Boxes.h"
#include "app/look/FormStyle.h"
#include "app/forms/formAyarMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// What the operator saw in the box that came up; the box is then answered as with Esc
// ("Vazgeç" where it asks), so the test never hangs.
struct SeenBox {
    bool Seen = false;
    Qt::TextFormat BoxFormat = Qt::AutoText;
    Qt::TextFormat LabelFormat = Qt::AutoText;
    QString LabelText;

    void watchFor()
    {
        QTimer::singleShot(10, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                watchFor();
                return;
            }
            Seen = true;
            BoxFormat = box->textFormat();
            if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                LabelFormat = label->textFormat();
                LabelText = label->text();
            }
            QAbstractButton* answer = box->escapeButton() ? box->escapeButton() : box->buttons().first();
            answer->click();
        });
    }
};

const QString Markup = QStringLiteral("<h1>BIG</h1> & <b>bold</b>");

} // namespace

class tst_Boxes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        installApplicationStyle();
        Boxes::setHandler({}); // the real boxes
    }

    void everyBoxShowsItsTextAsPlainText_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("confirmation") << int(Boxes::Kind::Confirmation);
        QTest::newRow("information") << int(Boxes::Kind::Information);
        QTest::newRow("error") << int(Boxes::Kind::Error);
    }
    void everyBoxShowsItsTextAsPlainText()
    {
        QFETCH(int, kind);
        SeenBox seen;
        seen.watchFor();
        switch (static_cast<Boxes::Kind>(kind)) {
        case Boxes::Kind::Confirmation:
            Boxes::confirm(Markup);
            break;
        case Boxes::Kind::Information:
            Boxes::inform(Markup);
            break;
        case Boxes::Kind::Error:
            Boxes::showError(Markup);
            break;
        }
        QVERIFY(seen.Seen);
        QCOMPARE(seen.BoxFormat, Qt::PlainText);
        QCOMPARE(seen.LabelFormat, Qt::PlainText);
        QCOMPARE(seen.LabelText, Markup);
    }

    // The delete question quotes the user's code, which another program may have stored.
    void deleteQuestionShowsACodeWithMarkupAsTyped()
    {
        Workplace place({{"<h1>BIG</h1>", "p", "m"}});
        TfrmAyarMain window(place.files());
        SeenBox seen;
        seen.watchFor();
        onItsPage<QPushButton>(window, QStringLiteral("BitBtn5"))->click();
        QVERIFY(seen.Seen);
        QCOMPARE(seen.LabelFormat, Qt::PlainText);
        QCOMPARE(seen.LabelText, QStringLiteral("<h1>BIG</h1> EDI kodunu silmek istiyor musunuz?"));
        QCOMPARE(storedUsers(place.Dir / "user.db").size(), 1u); // answered "Vazgeç"
    }
};

QTEST_MAIN(tst_Boxes)
#include "tst_Boxes.moc"
