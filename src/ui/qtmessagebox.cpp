/*
 * Shows a platform message box request as a modal QMessageBox and maps the pressed button back to
 * a platform answer. The caption and text arrive in Windows-1252 and are converted before Qt sees
 * them. The icon and button sets are chosen by two switches, and a third switch turns the result
 * of exec into a MessageAnswer, with a fallback for closes that matches the buttons offered.
 */
#include "ui/qtmessagebox.h"

#include "ui/windows1252.h"

#include <QMessageBox>

namespace ui {

platform::MessageAnswer QtMessageBox::show(std::string_view text, std::string_view caption,
    platform::MessageIcon icon, platform::MessageButtons buttons)
{
    // A stack object with m_parent as parent, which may be null; exec below runs its own modal
    // loop, so the box lives exactly as long as this call.
    QMessageBox box(m_parent);
    box.setWindowTitle(fromWindows1252(caption));
    box.setText(fromWindows1252(text));
    // An icon value outside these cases leaves QMessageBox's default, NoIcon.
    switch (icon) {
    case platform::MessageIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case platform::MessageIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case platform::MessageIcon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case platform::MessageIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case platform::MessageIcon::Stop:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    switch (buttons) {
    case platform::MessageButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case platform::MessageButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case platform::MessageButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    // Same buttons as YesNo; only the default changes, so pressing Enter answers No.
    case platform::MessageButtons::YesNoDefaultNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        break;
    case platform::MessageButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case platform::MessageButtons::RetryCancel:
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
        break;
    }
    // exec returns the StandardButton value of the clicked button, so each case compares against
    // one of the buttons set above.
    switch (box.exec()) {
    case QMessageBox::Ok:
        return platform::MessageAnswer::Ok;
    case QMessageBox::Yes:
        return platform::MessageAnswer::Yes;
    case QMessageBox::No:
        return platform::MessageAnswer::No;
    case QMessageBox::Retry:
        return platform::MessageAnswer::Retry;
    default:
        // The close box answers as Cancel does; a box without Cancel answers with its only or
        // negative button.
        if (buttons == platform::MessageButtons::Ok)
            return platform::MessageAnswer::Ok;
        // For example, a YesNo box closed without a button maps to No rather than Cancel, since it
        // offers no Cancel.
        if (buttons == platform::MessageButtons::YesNo || buttons == platform::MessageButtons::YesNoDefaultNo)
            return platform::MessageAnswer::No;
        // RetryCancel, OkCancel and YesNoCancel all reach this line for a Cancel click or a close.
        return platform::MessageAnswer::Cancel;
    }
}

} // namespace ui
