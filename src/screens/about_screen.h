// The about screen: the product, its maker's web site, the way to the log of
// login attempts, and where the vault and its key are kept. It opens no
// database.
#pragma once

#include "screens/screen.h"

namespace tavrel {

class about : public Screen {
    Q_OBJECT

public:
    about(AppContext& context, const QString& screenClass, const DataRecord& data);

    void loadLogs();

    const FooterBanner& banner() const { return banner_; }

protected:
    void onCreated() override;

private:
    FooterBanner banner_;
};

} // namespace tavrel
