#include "app/forms/MainPages.h"

#include "ui_PageAbout.h"
#include "ui_PageFolders.h"
#include "ui_PageGateways.h"
#include "ui_PageMessage.h"
#include "ui_PageUsers.h"

#include <QTabWidget>

namespace {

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

MainPages::MainPages(QTabWidget* tabs, std::vector<QWidget*> closing, std::function<void(Page)> built)
    : Tabs(tabs), Closing(std::move(closing)), Built(std::move(built))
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

// The window's whole Tab order, page by page; controls of pages not built yet are
// left out and take their place when their page is built.
void MainPages::restoreTabOrder()
{
    std::vector<QWidget*> order{Tabs};
    auto add = [&order](std::initializer_list<QWidget*> controls) { order.insert(order.end(), controls); };
    if (const auto* f = FoldersUi.get())
        add({f->EditTCGBAlinacakDosya, f->EditFTPSunucudakiAdi});
    if (const auto* u = UsersUi.get())
        add({u->DBGrid1, u->DBNavigator1, u->BitBtn3, u->BitBtn4, u->BitBtn5});
    if (const auto* m = MessageUi.get())
        add({m->EditSyntaxIdentifier, m->EditSyntaxVersionNumber, m->EditMessageVersionNumber,
             m->EditMessageReleaseNumber, m->EditControllingAgency});
    if (const auto* g = GatewaysUi.get())
        add({g->EditFTPSunucuIp, g->EditFTPSunucuIp_GW2, g->EditFTPSunucuIp_GW3, g->EditFTPSunucuIp_GW4,
             g->EditFTPSunucuIp_GW5, g->EditFTPSunucuPort, g->ComboBox1, g->CheckBox1, g->Button1});
    order.insert(order.end(), Closing.begin(), Closing.end());
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}
