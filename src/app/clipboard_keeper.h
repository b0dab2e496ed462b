// Keeps a copied secret on the clipboard for a while only. After the delay of
// the settings file (30 s unless set otherwise), and when the app ends, the
// clipboard is emptied, but only while it still holds what the app put
// there: a text copied since, in this app or another, is left alone. To tell,
// it keeps a salted digest of the secret, never the secret itself.
#pragma once

#include "app/platform.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace tavrel {

class ClipboardKeeper {
public:
    // `clearSeconds` 0: a copied secret stays.
    ClipboardKeeper(Platform& platform, int clearSeconds);
    // The end of the run: the secret goes, as at quit.
    ~ClipboardKeeper();

    ClipboardKeeper(const ClipboardKeeper&) = delete;
    ClipboardKeeper& operator=(const ClipboardKeeper&) = delete;

    int clearSeconds() const { return clearSeconds_; }

    // Puts a secret on the clipboard, marked for clipboard managers, and
    // schedules its removal; the empty text empties the clipboard.
    void copySecret(const QString& text);

    // Empties the clipboard now if it still holds the last secret copied,
    // and forgets that secret. Nothing happens when secrets stay.
    void clearNow();

private:
    QByteArray digest(const QString& text) const;

    Platform& platform_;
    int clearSeconds_;
    QByteArray salt_;
    QByteArray copied_; // digest of the secret on the clipboard; empty: none
    std::unique_ptr<TimerHandle> timer_;
};

} // namespace tavrel
