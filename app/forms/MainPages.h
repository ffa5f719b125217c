#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QTabWidget;
class QWidget;

namespace Ui {
class PageFolders;
class PageUsers;
class PageMessage;
class PageGateways;
class PageAbout;
} // namespace Ui

// The main window's five pages, each built the first time it is shown (or when Save
// needs every box). Start-up then makes and lays out only the page the operator sees,
// and every control is made inside the window, in its font, so none is laid out twice.
class MainPages : public QObject {
    Q_OBJECT
public:
    enum Page { Folders, Users, Message, Gateways, About };

    // `built` hears each page once, right after its controls exist, before it is painted.
    MainPages(QTabWidget* tabs, std::function<void(Page)> built);
    ~MainPages() override;

    void build(Page page);
    void buildAll();

    // Nothing until the page is built.
    Ui::PageUsers* users() const { return UsersUi.get(); }

private:
    template <class Form> void buildInto(std::unique_ptr<Form>& form, Page page);
    void restoreTabOrder();

    QTabWidget* Tabs;
    std::function<void(Page)> Built;
    std::unique_ptr<Ui::PageFolders> FoldersUi;
    std::unique_ptr<Ui::PageUsers> UsersUi;
    std::unique_ptr<Ui::PageMessage> MessageUi;
    std::unique_ptr<Ui::PageGateways> GatewaysUi;
    std::unique_ptr<Ui::PageAbout> AboutUi;
};
