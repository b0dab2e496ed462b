// The category home screen: the hub that follows a good log-in. It lists the
// rows of `home` (the built-in kinds first, then the user's templates) and
// opens the record list of the category tapped. Above them a card, "Coming
// up", shows the next three due or expired dates of the expiry watch, read
// away from the user interface once the screen is on show; it is hidden
// while nothing is due. Its rows open their records, "See all" the watch.
#pragma once

#include "screens/record_kind.h"
#include "screens/row_list_model.h"
#include "screens/screen.h"
#include "screens/watch_model.h"

namespace tavrel {

class HomeScreen : public tavrel::Screen {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The navigator makes the screens")
    // The controls the view binds (lsHome, btnTrash, btnSearch,
    // btnTemplates, btnAbout, btnVault, footer, and lblBackupDue: the line that says
    // the vault has not been backed up for kBackupDueDays, hidden until then).
    Q_PROPERTY(tavrel::Control* categoryList READ categoryList CONSTANT)
    Q_PROPERTY(tavrel::Control* trashButton READ trashButton CONSTANT)
    Q_PROPERTY(tavrel::Control* searchButton READ searchButton CONSTANT)
    Q_PROPERTY(tavrel::Control* templatesButton READ templatesButton CONSTANT)
    Q_PROPERTY(tavrel::Control* aboutButton READ aboutButton CONSTANT)
    // btnVault: the vault screen, straight from the title bar of a wide
    // window (a desktop's); a phone's title bar has no room for it, and
    // there it stays on the about screen only. The view tells its width.
    Q_PROPERTY(tavrel::Control* vaultButton READ vaultButton CONSTANT)
    Q_PROPERTY(double viewWidth READ viewWidth WRITE setViewWidth NOTIFY viewWidthChanged)
    Q_PROPERTY(tavrel::Control* banner READ banner CONSTANT)
    Q_PROPERTY(tavrel::Control* backupDue READ backupDue CONSTANT)
    // The "Coming up" card (grpComingUp, its rows lsComingUp, btnSeeAll).
    Q_PROPERTY(tavrel::Control* comingUpCard READ comingUpCard CONSTANT)
    Q_PROPERTY(tavrel::Control* comingUpList READ comingUpList CONSTANT)
    Q_PROPERTY(tavrel::Control* seeAllButton READ seeAllButton CONSTANT)

public:
    static constexpr const char* kCategories = kCategoryStatement;
    // How many dates the card shows.
    static constexpr std::size_t kComingUp = 3;
    // A view at least this wide (in device-independent pixels) is a wide
    // window, a desktop's or a tablet's held across: Material's "expanded"
    // window class, from 840. Below it the window is a phone's.
    static constexpr double kWideView = 840;

    HomeScreen(AppContext& context, const QString& screenClass, const DataRecord& data);

    // A tap on the category list; a tap that selects no row does nothing.
    void openCategory(int row);
    void openAbout();
    void openVault();

    double viewWidth() const { return viewWidth_; }
    void setViewWidth(double width);

    const RowListModel& categories() const { return list_; }
    const WatchListModel& comingUp() const { return comingUp_; }
    const FooterBanner& footerBanner() const { return banner_; }

    Control* categoryList() const { return categoryList_; }
    Control* trashButton() const { return trashButton_; }
    Control* searchButton() const { return searchButton_; }
    Control* templatesButton() const { return templatesButton_; }
    Control* aboutButton() const { return aboutButton_; }
    Control* vaultButton() const { return vaultButton_; }
    Control* banner() const { return &banner_.control(); }
    Control* backupDue() const { return backupDue_; }
    Control* comingUpCard() const { return comingUpCard_; }
    Control* comingUpList() const { return comingUpList_; }
    Control* seeAllButton() const { return seeAllButton_; }

    // The icon of a category: its image in the asset folder, none when the
    // folder holds no such file.
    static QUrl categoryIcon(const RowRef& row);
    // How a category row is drawn: its name, its description and its icon
    // (the template list draws its rows the same way).
    static RowListModel::Renderer categoryRenderer();

signals:
    void viewWidthChanged();

protected:
    void onCreated() override;

private:
    void loadCategories();
    void showComingUp(std::shared_ptr<const Watch> watch);
    void openComingUp(int row);

    RowListModel list_;
    WatchListModel comingUp_;
    FooterBanner banner_;
    double viewWidth_ = 0;
    // The controls, children of the screen.
    Control* trashButton_ = nullptr;
    Control* searchButton_ = nullptr;
    Control* templatesButton_ = nullptr;
    Control* aboutButton_ = nullptr;
    Control* vaultButton_ = nullptr;
    Control* backupDue_ = nullptr;
    Control* categoryList_ = nullptr;
    Control* comingUpCard_ = nullptr;
    Control* comingUpList_ = nullptr;
    Control* seeAllButton_ = nullptr;
};

} // namespace tavrel
