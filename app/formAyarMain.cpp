#include "formAyarMain.h"

#include "AnsiText.h"
#include "Artwork.h"
#include "Boxes.h"
#include "ErrorGuard.h"
#include "FormStyle.h"
#include "SettingsFileWatch.h"
#include "TableFollower.h"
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
#include <utility>
#include <vector>

static void initResources() { Q_INIT_RESOURCE(VelnorSet); }

namespace {

// The sixteen boxes in the file's order. A text box has the label that names it to
// the operator and is saved; a counter box is the transfer program's, shown only.
struct SettingBox {
    QLineEdit* Ui::TfrmAyarMain::*Box;
    QLabel* Ui::TfrmAyarMain::*Label = nullptr;
    std::string TVelnorSettings::*Text = nullptr;
    int32_t TVelnorSettings::*Counter = nullptr;
};

using Form = Ui::TfrmAyarMain;
using Settings = TVelnorSettings;

const std::array<SettingBox, 16> SettingBoxes = {{
    {&Form::EditFTPSunucuIp, &Form::Label10, &Settings::FTPSunucuIp},
    {&Form::EditFTPSunucuIp_GW2, &Form::Label18, &Settings::FTPSunucuIp_GW2},
    {&Form::EditFTPSunucuIp_GW3, &Form::Label19, &Settings::FTPSunucuIp_GW3},
    {&Form::EditFTPSunucuIp_GW4, &Form::Label20, &Settings::FTPSunucuIp_GW4},
    {&Form::EditFTPSunucuIp_GW5, &Form::Label21, &Settings::FTPSunucuIp_GW5},
    {&Form::EditFTPSunucuPort, &Form::Label7, &Settings::FTPSunucuPort},
    {&Form::EditTCGBAlinacakDosya, &Form::Label4, &Settings::AlinacakDizin},
    {&Form::EditFTPSunucudakiAdi, &Form::Label11, &Settings::GonderilecekDizin},
    {&Form::EditMessageCounter, nullptr, nullptr, &Settings::MessageCounter},
    {&Form::EditSyntaxIdentifier, &Form::Label3, &Settings::SyntaxIdentifier},
    {&Form::EditSyntaxVersionNumber, &Form::Label8, &Settings::SyntaxVersionNumber},
    {&Form::EditMessageVersionNumber, &Form::Label9, &Settings::MessageVersionNumber},
    {&Form::EditMessageReleaseNumber, &Form::Label14, &Settings::MessageReleaseNumber},
    {&Form::EditControllingAgency, &Form::Label15, &Settings::ControllingAgency},
    {&Form::EditOutgoingFileCounter, nullptr, nullptr, &Settings::OutgoingFileCounter},
    {&Form::EditIncomingFileCounter, nullptr, nullptr, &Settings::IncomingFileCounter},
}};

QString boxName(const QLabel* label)
{
    QString name = label->text().trimmed();
    return name.endsWith(QLatin1Char(':')) ? name.chopped(1) : name;
}

// The settings store takes the file system's own bytes on POSIX and UTF-8 on Windows,
// where the local 8-bit encoding cannot name every folder.
std::string localPath(const QString& path)
{
#ifdef Q_OS_WIN
    return path.toStdString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

// Told once, after the boxes are filled: the window still opens and the table still opens.
void reportLoadProblems(const std::vector<std::string>& problems)
{
    if (problems.empty())
        return;
    QStringList sentences;
    for (const std::string& problem : problems)
        sentences << withFullStop(QString::fromStdString(problem));
    Boxes::showError(sentences.join(QLatin1Char('\n')));
}

} // namespace

TfrmAyarMain::TfrmAyarMain(const QString& settingsPath, QWidget* parent)
    : QWidget(parent), TableUser("TableUser", "user.db"), DataSource1(&TableUser), SettingsPath(settingsPath),
      ui(std::make_unique<Ui::TfrmAyarMain>())
{
    initResources();
    applyFormFont(this); // before the controls exist, so they inherit it instead of being told one by one
    ui->setupUi(this);
    setUpControls();
    addStatusNotice();
    bindUsersPage();
    connectButtons();
    guarded([this] { FormCreate(); });
    watchSettingsFile();
    new TableFollower(&TableUser, this);
    centerOnScreen(this);
}

TfrmAyarMain::~TfrmAyarMain() = default;

void TfrmAyarMain::setUpControls()
{
    // The pictures at the screen's scale; the glyphs are read when first painted.
    setWindowIcon(artworkIcon(QStringLiteral("icon"), {32, 32}));
    ui->Image2->setPixmap(artwork(QStringLiteral("banner"), devicePixelRatioF()));
    for (auto [button, glyph] :
         {std::pair{ui->BitBtn1, "save"}, std::pair{ui->BitBtn2, "close"}, std::pair{ui->BitBtn3, "new"},
          std::pair{ui->BitBtn4, "edit"}, std::pair{ui->BitBtn5, "delete"}})
        button->setIcon(artworkIcon(QLatin1String(glyph), {16, 16}));
    for (QLabel* label : {ui->Label1, ui->Label12, ui->Label13, ui->Label22}) {
        QFont font = label->font();
        font.setPixelSize(15);
        label->setFont(font);
    }
    setFixedDialogFrame(this, Qt::Window);
    for (const SettingBox& b : SettingBoxes) {
        QLineEdit* box = ui.get()->*b.Box;
        if (b.Counter)
            makeCounterBox(box);
        else
            box->setMaxLength(static_cast<int>(TVelnorSettings::MaxValueLength));
    }
}

void TfrmAyarMain::addStatusNotice()
{
    auto* notice = new QLabel(QStringLiteral("© Morvast Yazılım — Velnor EDI aktarım ayarları"));
    // The bar keeps 3 pixels for its top line; a bevel around the text would clip it.
    notice->setContentsMargins(3, 0, 3, 0);
    ui->StatusBar1->setContentsMargins(0, 0, 0, 0);
    ui->StatusBar1->layout()->setContentsMargins(0, 0, 0, 0);
    ui->StatusBar1->addWidget(notice, 1);
}

void TfrmAyarMain::bindUsersPage()
{
    DataSource1.setObjectName(QStringLiteral("DataSource1"));
    ui->DBGrid1->setDataSource(&DataSource1);
    ui->DBGrid1->setColumn("EDIKODU", QStringLiteral("EDI Kodu"), 190);
    ui->DBNavigator1->setDataSource(&DataSource1);
}

void TfrmAyarMain::connectButtons()
{
    using Handler = void (TfrmAyarMain::*)();
    const std::pair<QPushButton*, Handler> clicks[] = {{ui->BitBtn1, &TfrmAyarMain::BitBtn1Click},
                                                       {ui->BitBtn2, &TfrmAyarMain::BitBtn2Click},
                                                       {ui->BitBtn3, &TfrmAyarMain::BitBtn3Click},
                                                       {ui->BitBtn4, &TfrmAyarMain::BitBtn4Click},
                                                       {ui->BitBtn5, &TfrmAyarMain::BitBtn5Click}};
    for (auto [button, handler] : clicks)
        connect(button, &QPushButton::clicked, this,
                [this, handler] { guarded([&] { (this->*handler)(); }); });
    connect(ui->DBGrid1, &DataGrid::dblClick, this, [this] { guarded([this] { BitBtn4Click(); }); });
}

void TfrmAyarMain::watchSettingsFile()
{
    auto* watch = new SettingsFileWatch(SettingsPath, this);
    connect(watch, &SettingsFileWatch::changed, this, [this] { guarded([this] { followCounters(); }); });
}

void TfrmAyarMain::FormCreate()
{
    // A settings file that cannot be made or read is reported, and the users page,
    // which does not depend on it, still gets its table.
    guarded([this] { fillSettings(); });
    if (offerUserTableConversion("user.db"))
        TableUser.Open();
}

void TfrmAyarMain::fillSettings()
{
    TVelnorSettings settings(localPath(SettingsPath));
    settings.Load();
    for (const SettingBox& b : SettingBoxes)
        (ui.get()->*b.Box)
            ->setText(b.Text ? fromAnsi(settings.*b.Text) : QString::number(settings.*b.Counter));
    ShownCounters = {settings.MessageCounter, settings.OutgoingFileCounter, settings.IncomingFileCounter};
    reportLoadProblems(settings.LoadProblems);
}

// The transfer program advances the counters while the window is open; their boxes show
// what the file holds now. Nothing else on the page changes, so unsaved edits stay. A
// file that is gone or cannot be read leaves the boxes as they are, and is not created.
void TfrmAyarMain::followCounters()
{
    TVelnorSettings settings(localPath(SettingsPath), TVelnorSettings::ReadOnly{});
    settings.Load();
    // Gone while it was read: the defaults it gave are not the transfer program's values,
    // and the file coming back is another change to follow.
    if (!settings.LoadProblems.empty() || !QFileInfo(SettingsPath).isFile())
        return;
    for (const SettingBox& b : SettingBoxes)
        if (b.Counter)
            (ui.get()->*b.Box)->setText(QString::number(settings.*b.Counter));
    ShownCounters = {settings.MessageCounter, settings.OutgoingFileCounter, settings.IncomingFileCounter};
}

void TfrmAyarMain::BitBtn1Click()
{
    if (!Boxes::confirm(QStringLiteral("Bilgiler kaydedilsin mi?")))
        return;
    // Every box is converted before the file is touched, so a refused box writes nothing.
    std::vector<std::pair<std::string TVelnorSettings::*, std::string>> values;
    for (const SettingBox& b : SettingBoxes)
        if (b.Text)
            values.emplace_back(b.Text, toAnsi((ui.get()->*b.Box)->text(), boxName(ui.get()->*b.Label)));
    TVelnorSettings settings(localPath(SettingsPath), ShownCounters);
    for (auto& [field, value] : values)
        settings.*field = std::move(value);
    settings.Save();
    Boxes::inform(QStringLiteral("Bilgiler kaydedildi..."));
}

void TfrmAyarMain::BitBtn2Click() { close(); }

void TfrmAyarMain::BitBtn3Click() { openUserDialog(true); }

void TfrmAyarMain::BitBtn4Click() { openUserDialog(false); }

void TfrmAyarMain::openUserDialog(bool newUser)
{
    YeniKayit = newUser;
    auto purpose = YeniKayit ? TfrmKullaniciGir::AddUser : TfrmKullaniciGir::EditUser;
    std::unique_ptr<TfrmKullaniciGir> dialog(new TfrmKullaniciGir(this, TableUser, purpose));
    dialog->exec();
}

void TfrmAyarMain::BitBtn5Click()
{
    QString code = QString::fromStdString(TableUser.FieldAsString("EDIKODU"));
    if (Boxes::confirm(code + QStringLiteral(" EDI kodunu silmek istiyor musunuz?")))
        TableUser.Delete();
}

void TfrmAyarMain::FormClose() { TableUser.Close(); }

void TfrmAyarMain::closeEvent(QCloseEvent* event)
{
    guarded([this] { FormClose(); });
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
