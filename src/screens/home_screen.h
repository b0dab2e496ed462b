// The category home screen: the hub that follows a good log-in. It lists the
// rows of `home` (the built-in kinds first, then the user's templates) and
// opens the record list of the category tapped.
#pragma once

#include "screens/record_kind.h"
#include "screens/row_list_model.h"
#include "screens/screen.h"

namespace tavrel {

class home : public Screen {
    Q_OBJECT

public:
    static constexpr const char* kCategories = kCategoryStatement;

    home(AppContext& context, const QString& screenClass, const DataRecord& data);

    // A tap on the category list; a tap that selects no row does nothing.
    void loadSC(int row);
    void gotoAbout();

    const RowListModel& categories() const { return list_; }
    const FooterBanner& banner() const { return banner_; }

    // The icon of a category: its image in the asset folder, none when the
    // folder holds no such file.
    static QUrl getPhotoURL(const RowRef& row);
    // How a category row is drawn: its name, its description and its icon
    // (the template list draws its rows the same way).
    static RowListModel::Renderer categoryRenderer();

protected:
    void onCreated() override;

private:
    void getAllData();

    RowListModel list_;
    FooterBanner banner_;
};

} // namespace tavrel
