#include "app/forms/MainPages.h"

#include "ui_PageAbout.h"
#include "ui_PageFolders.h"
#include "ui_PageGateways.h"
#include "ui_PageMessage.h"
#include "ui_PageUsers.h"

#include <QTabWidget>

namespace {

// The window's whole Tab order, page by page; controls of pages not built yet are
// left out and take their place when their page is built.
const char* const TabOrder[] = {
    "PageControl1",
    "EditTCGBAlinacakDosya",
    "EditFTPSunucudakiAdi",
    "DBGrid1",
    "DBNavigator1",
    "BitBtn3",
    "BitBtn4",
    "BitBtn5",
    "EditSyntaxIdentifier",
    "EditSyntaxVersionNumber",
    "EditMessageVersionNumber",
    "EditMessageReleaseNumber",
    "EditControllingAgency",
    "EditFTPSunucuIp",
    "EditFTPSunucuIp_GW2",
    "EditFTPSunucuIp_GW3",
    "EditFTPSunucuIp_GW4",
    "EditFTPSunucuIp_GW5",
    "EditFTPSunucuPort",
    "BitBtn1",
    "BitBtn2",
};

// Controls made on a page already on screen are not shown by themselves.
void showNewControls(QWidget* page)
{
    if (!page->isVisible())
        return;
    for (QWidget* control : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!control->testAttribute(Qt::WA_WState_ExplicitShowHide))
            control->show();
}

} // namespace

MainPages::MainPages(QTabWidget* tabs, std::function<void(Page)> built) : Tabs(tabs), Built(std::move(built))
{
    // Told when the page is already on top of the stack but not yet painted.
    connect(Tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0)
            build(static_cast<Page>(index));
    });
}

MainPages::~MainPages() = default;

void MainPages::build(Page page)
{
    switch (page) {
    case Folders:
        return buildInto(FoldersUi, page);
    case Users:
        return buildInto(UsersUi, page);
    case Message:
        return buildInto(MessageUi, page);
    case Gateways:
        return buildInto(GatewaysUi, page);
    case About:
        return buildInto(AboutUi, page);
    }
}

void MainPages::buildAll()
{
    for (Page page : {Folders, Users, Message, Gateways, About})
        build(page);
}

template <class Form> void MainPages::buildInto(std::unique_ptr<Form>& form, Page page)
{
    if (form)
        return;
    QWidget* sheet = Tabs->widget(page);
    form = std::make_unique<Form>();
    form->setupUi(sheet);
    restoreTabOrder();
    Built(page);
    showNewControls(sheet);
}

void MainPages::restoreTabOrder()
{
    QWidget* window = Tabs->window();
    QWidget* previous = nullptr;
    for (const char* name : TabOrder) {
        QWidget* control = window->findChild<QWidget*>(QLatin1String(name));
        if (!control)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}
