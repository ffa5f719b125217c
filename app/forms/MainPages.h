#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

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
    // `closing` are the window's controls that end its Tab order, after the pages'.
    MainPages(QTabWidget* tabs, std::vector<QWidget*> closing, std::function<void(Page)> built);
    ~MainPages() override;

    void build(Page page);
    void buildAll();

    // A page's form by its type; nothing until the page is built.
    template <class Form> Form* form() const;
    template <class Form> static constexpr Page pageOf();

private:
    template <class Form> void buildInto(std::unique_ptr<Form>& form, Page page);
    void restoreTabOrder();

    QTabWidget* Tabs;
    std::vector<QWidget*> Closing;
    std::function<void(Page)> Built;
    std::unique_ptr<Ui::PageFolders> FoldersUi;
    std::unique_ptr<Ui::PageUsers> UsersUi;
    std::unique_ptr<Ui::PageMessage> MessageUi;
    std::unique_ptr<Ui::PageGateways> GatewaysUi;
    std::unique_ptr<Ui::PageAbout> AboutUi;
};

template <class Form> Form* MainPages::form() const
{
    if constexpr (pageOf<Form>() == Folders)
        return FoldersUi.get();
    else if constexpr (pageOf<Form>() == Users)
        return UsersUi.get();
    else if constexpr (pageOf<Form>() == Message)
        return MessageUi.get();
    else if constexpr (pageOf<Form>() == Gateways)
        return GatewaysUi.get();
    else
        return AboutUi.get();
}

template <class Form> constexpr MainPages::Page MainPages::pageOf()
{
    if constexpr (std::is_same_v<Form, Ui::PageFolders>)
        return Folders;
    else if constexpr (std::is_same_v<Form, Ui::PageUsers>)
        return Users;
    else if constexpr (std::is_same_v<Form, Ui::PageMessage>)
        return Message;
    else if constexpr (std::is_same_v<Form, Ui::PageGateways>)
        return Gateways;
    else {
        static_assert(std::is_same_v<Form, Ui::PageAbout>, "not a page of the main window");
        return About;
    }
}
