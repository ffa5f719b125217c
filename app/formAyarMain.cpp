#include "formAyarMain.h"

#include "AnsiText.h"
#include "Boxes.h"
#include "ErrorGuard.h"
#include "FormStyle.h"
#include "SettingsFileWatch.h"
#include "UntSettings.h"
#include "UserTableOffer.h"
#include "formKullaniciGir.h"
#include "ui_formAyarMain.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>

#include <array>

static void InitResources() { Q_INIT_RESOURCE(VelnorSet); }

namespace {

// The thirteen editable boxes, in the order they are filled and saved, with the
// label that names each box to the operator.
struct TextBox {
    QLineEdit* Ui::TfrmAyarMain::*Box;
    QLabel* Ui::TfrmAyarMain::*Label;
    std::string TVelnorSettings::*Field;
};

const std::array<TextBox, 13> TextBoxes = {{
    {&Ui::TfrmAyarMain::EditFTPSunucuIp, &Ui::TfrmAyarMain::Label10, &TVelnorSettings::FTPSunucuIp},
    {&Ui::TfrmAyarMain::EditFTPSunucuIp_GW2, &Ui::TfrmAyarMain::Label18, &TVelnorSettings::FTPSunucuIp_GW2},
    {&Ui::TfrmAyarMain::EditFTPSunucuIp_GW3, &Ui::TfrmAyarMain::Label19, &TVelnorSettings::FTPSunucuIp_GW3},
    {&Ui::TfrmAyarMain::EditFTPSunucuIp_GW4, &Ui::TfrmAyarMain::Label20, &TVelnorSettings::FTPSunucuIp_GW4},
    {&Ui::TfrmAyarMain::EditFTPSunucuIp_GW5, &Ui::TfrmAyarMain::Label21, &TVelnorSettings::FTPSunucuIp_GW5},
    {&Ui::TfrmAyarMain::EditFTPSunucuPort, &Ui::TfrmAyarMain::Label7, &TVelnorSettings::FTPSunucuPort},
    {&Ui::TfrmAyarMain::EditTCGBAlinacakDosya, &Ui::TfrmAyarMain::Label4, &TVelnorSettings::AlinacakDizin},
    {&Ui::TfrmAyarMain::EditFTPSunucudakiAdi, &Ui::TfrmAyarMain::Label11,
     &TVelnorSettings::GonderilecekDizin},
    {&Ui::TfrmAyarMain::EditSyntaxIdentifier, &Ui::TfrmAyarMain::Label3, &TVelnorSettings::SyntaxIdentifier},
    {&Ui::TfrmAyarMain::EditSyntaxVersionNumber, &Ui::TfrmAyarMain::Label8,
     &TVelnorSettings::SyntaxVersionNumber},
    {&Ui::TfrmAyarMain::EditMessageVersionNumber, &Ui::TfrmAyarMain::Label9,
     &TVelnorSettings::MessageVersionNumber},
    {&Ui::TfrmAyarMain::EditMessageReleaseNumber, &Ui::TfrmAyarMain::Label14,
     &TVelnorSettings::MessageReleaseNumber},
    {&Ui::TfrmAyarMain::EditControllingAgency, &Ui::TfrmAyarMain::Label15,
     &TVelnorSettings::ControllingAgency},
}};

QString BoxName(const QLabel* label)
{
    QString name = label->text().trimmed();
    return name.endsWith(QLatin1Char(':')) ? name.chopped(1) : name;
}

// The settings store takes the file system's own bytes on POSIX and UTF-8 on Windows,
// where the local 8-bit encoding cannot name every folder.
std::string LocalPath(const QString& path)
{
#ifdef Q_OS_WIN
    return path.toStdString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

// Told once, after the boxes are filled: the window still opens and the table still opens.
void ReportLoadProblems(const std::vector<std::string>& problems)
{
    if (problems.empty())
        return;
    QStringList sentences;
    for (const std::string& problem : problems)
        sentences << WithFullStop(QString::fromStdString(problem));
    Boxes::ShowError(sentences.join(QLatin1Char('\n')));
}

} // namespace

TfrmAyarMain::TfrmAyarMain(const QString& settingsPath, QWidget* parent)
    : QWidget(parent), TableUser("TableUser", "user.db"), DataSource1(&TableUser), SettingsPath(settingsPath),
      ui(std::make_unique<Ui::TfrmAyarMain>())
{
    InitResources();
    ApplyFormFont(this); // before the controls exist, so they inherit it instead of being told one by one
    ui->setupUi(this);
    for (QLabel* label : {ui->Label1, ui->Label12, ui->Label13, ui->Label22}) {
        QFont font = label->font();
        font.setPixelSize(15);
        label->setFont(font);
    }
    SetFixedDialogFrame(this);
    for (QLineEdit* box : {ui->EditMessageCounter, ui->EditOutgoingFileCounter, ui->EditIncomingFileCounter})
        MakeCounterBox(box);
    for (const TextBox& t : TextBoxes)
        (ui.get()->*t.Box)->setMaxLength(static_cast<int>(TVelnorSettings::MaxValueLength));

    auto* notice = new QLabel(QStringLiteral("© Morvast Yazılım — Velnor EDI aktarım ayarları"));
    // The bar keeps 3 pixels for its top line; a bevel around the text would clip it.
    notice->setContentsMargins(3, 0, 3, 0);
    ui->StatusBar1->setContentsMargins(0, 0, 0, 0);
    ui->StatusBar1->layout()->setContentsMargins(0, 0, 0, 0);
    ui->StatusBar1->addWidget(notice, 1);

    DataSource1.setObjectName(QStringLiteral("DataSource1"));
    ui->DBGrid1->SetDataSource(&DataSource1);
    ui->DBGrid1->SetColumn("EDIKODU", QStringLiteral("EDI Kodu"), 190);
    ui->DBNavigator1->SetDataSource(&DataSource1);

    using Handler = void (TfrmAyarMain::*)();
    const std::pair<QPushButton*, Handler> clicks[] = {{ui->BitBtn1, &TfrmAyarMain::BitBtn1Click},
                                                       {ui->BitBtn2, &TfrmAyarMain::BitBtn2Click},
                                                       {ui->BitBtn3, &TfrmAyarMain::BitBtn3Click},
                                                       {ui->BitBtn4, &TfrmAyarMain::BitBtn4Click},
                                                       {ui->BitBtn5, &TfrmAyarMain::BitBtn5Click}};
    for (auto [button, handler] : clicks)
        connect(button, &QPushButton::clicked, this,
                [this, handler] { Guarded([&] { (this->*handler)(); }); });
    connect(ui->DBGrid1, &DataGrid::DblClick, this, [this] { Guarded([this] { BitBtn4Click(); }); });

    Guarded([this] { FormCreate(); });
    auto* watch = new SettingsFileWatch(SettingsPath, this);
    connect(watch, &SettingsFileWatch::Changed, this, [this] { Guarded([this] { FollowCounters(); }); });
    CenterOnScreen(this);
}

TfrmAyarMain::~TfrmAyarMain() = default;

void TfrmAyarMain::FormCreate()
{
    // A settings file that cannot be made or read is reported, and the users page,
    // which does not depend on it, still gets its table.
    Guarded([this] { FillSettings(); });
    if (OfferUserTableConversion("user.db"))
        TableUser.Open();
}

void TfrmAyarMain::FillSettings()
{
    TVelnorSettings settings(LocalPath(SettingsPath));
    settings.Load();
    auto show = [this](QLineEdit* Ui::TfrmAyarMain::*box, const QString& text) {
        (ui.get()->*box)->setText(text);
    };
    // The message counter comes between the file's two sections, as in the file.
    const std::size_t settingsSection = 8;
    for (std::size_t i = 0; i < settingsSection; ++i)
        show(TextBoxes[i].Box, FromAnsi(settings.*TextBoxes[i].Field));
    show(&Ui::TfrmAyarMain::EditMessageCounter, QString::number(settings.MessageCounter));
    for (std::size_t i = settingsSection; i < TextBoxes.size(); ++i)
        show(TextBoxes[i].Box, FromAnsi(settings.*TextBoxes[i].Field));
    show(&Ui::TfrmAyarMain::EditOutgoingFileCounter, QString::number(settings.OutgoingFileCounter));
    show(&Ui::TfrmAyarMain::EditIncomingFileCounter, QString::number(settings.IncomingFileCounter));
    ReportLoadProblems(settings.LoadProblems);
}

// The transfer program advances the counters while the window is open; their boxes show
// what the file holds now. Nothing else on the page changes, so unsaved edits stay. A
// file that is gone or cannot be read leaves the boxes as they are, and is not created.
void TfrmAyarMain::FollowCounters()
{
    TVelnorSettings settings(LocalPath(SettingsPath), TVelnorSettings::ReadOnly{});
    settings.Load();
    // Gone while it was read: the defaults it gave are not the transfer program's values,
    // and the file coming back is another change to follow.
    if (!settings.LoadProblems.empty() || !QFileInfo(SettingsPath).isFile())
        return;
    ui->EditMessageCounter->setText(QString::number(settings.MessageCounter));
    ui->EditOutgoingFileCounter->setText(QString::number(settings.OutgoingFileCounter));
    ui->EditIncomingFileCounter->setText(QString::number(settings.IncomingFileCounter));
}

void TfrmAyarMain::BitBtn1Click()
{
    if (!Boxes::Confirm(QStringLiteral("Bilgiler kaydedilsin mi?")))
        return;
    // Every box is converted before the file is touched, so a refused box writes nothing.
    std::array<std::string, TextBoxes.size()> values;
    for (std::size_t i = 0; i < TextBoxes.size(); ++i) {
        const TextBox& t = TextBoxes[i];
        values[i] = ToAnsi((ui.get()->*t.Box)->text(), BoxName(ui.get()->*t.Label));
    }
    TVelnorSettings settings(LocalPath(SettingsPath));
    for (std::size_t i = 0; i < TextBoxes.size(); ++i)
        settings.*TextBoxes[i].Field = values[i];
    settings.Save();
    Boxes::Inform(QStringLiteral("Bilgiler kaydedildi..."));
}

void TfrmAyarMain::BitBtn2Click() { close(); }

void TfrmAyarMain::BitBtn3Click() { OpenUserDialog(true); }

void TfrmAyarMain::BitBtn4Click() { OpenUserDialog(false); }

void TfrmAyarMain::OpenUserDialog(bool newUser)
{
    YeniKayit = newUser;
    std::unique_ptr<TfrmKullaniciGir> dialog(new TfrmKullaniciGir(this));
    dialog->exec();
}

void TfrmAyarMain::BitBtn5Click()
{
    QString code = QString::fromStdString(TableUser.FieldAsString("EDIKODU"));
    if (Boxes::Confirm(code + QStringLiteral(" EDI kodunu silmek istiyor musunuz?")))
        TableUser.Delete();
}

void TfrmAyarMain::FormClose() { TableUser.Close(); }

void TfrmAyarMain::closeEvent(QCloseEvent* event)
{
    Guarded([this] { FormClose(); });
    event->accept();
}

// Enter presses "Ka&ydet" (or the button that has the focus), Esc presses "&Kapat".
void TfrmAyarMain::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget()))
            focused->click();
        else
            ui->BitBtn1->click();
        break;
    case Qt::Key_Escape:
        ui->BitBtn2->click();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}
