/*
 * Lets the user pick the server or client role and its options, shows this PC's own address, and
 * hands the result to the Apply callback. init fills the controls from the stored Choice and from
 * the own address, with a warning when there is none. showRole greys the options of the other role
 * whenever the role changes. accept builds a new Choice, requires a server address for a client,
 * and calls m_apply. m_choice is replaced only when accept returns true.
 */
#include "dialogs/networkdialog.h"

#include "base/textformat.h"
#include "platform/messagebox.h"
#include "platform/services.h"
#include "platform/stringtable.h"

namespace dialogs {

namespace {

std::string text(int id)
{
    // Texts come from the platform string table by id.
    return platform::services().strings->text(id);
}

bool beginsWithDigit(const std::string& value)
{
    // A client's server address must pass this test; a text starting with a letter fails, as does
    // an empty one.
    return !value.empty() && value.front() >= '0' && value.front() <= '9';
}

} // namespace

NetworkDialog::NetworkDialog(Choice current, platform::DatagramNetwork::OwnAddress ownAddress, Apply apply)
    : m_choice(std::move(current))
    , m_own(std::move(ownAddress))
    , m_apply(std::move(apply))
{
}

std::string NetworkDialog::ownAddressText(const platform::DatagramNetwork::OwnAddress& own)
{
    // An empty host name with an error means the host name could not be found. Otherwise any error
    // or an empty address means the address lookup failed. Both texts are formatted with the error
    // code.
    if (own.hostName.empty() && own.error != 0)
        return base::formatText(text(HostNameFailedId), { own.error });
    if (own.error != 0 || own.address.empty())
        return base::formatText(text(LookupFailedId), { own.error });
    return own.address + "  (" + own.hostName + ")";
}

void NetworkDialog::init(DialogHost& host)
{
    host.setChecked(ServerRadio, !m_choice.client);
    host.setChecked(ClientRadio, m_choice.client);
    // A port is proposed when none is stored.
    host.setText(PortEdit, m_choice.port.empty() ? "1328" : m_choice.port);
    host.setText(ServerAddressEdit, m_choice.serverAddress);
    host.setChecked(ClearAtMidnightBox, m_choice.clearAtMidnight);
    host.setChecked(PreloadBox, m_choice.preload);
    host.setChecked(EntriesToServerBox, m_choice.entriesToServer);
    host.setChecked(DialLocallyBox, m_choice.dialLocally);
    // Called after the radios are set, so the greying matches the stored role.
    showRole(host, m_choice.client);

    const std::string own = ownAddressText(m_own);
    // Success is recognised by a leading digit, since the successful form begins with the address
    // itself.
    if (beginsWithDigit(own)) {
        host.setText(OwnAddressText, base::formatText(text(OwnAddressId), { own }));
    } else {
        host.setText(OwnAddressText, own);
        // The three consecutive texts 4506 to 4508 are joined into one message.
        platform::services().messageBox->show(
            text(NoOwnAddressFirstId) + text(NoOwnAddressFirstId + 1) + text(NoOwnAddressFirstId + 2),
            text(ErrorCaptionId), platform::MessageIcon::Exclamation, platform::MessageButtons::Ok);
    }
}

void NetworkDialog::showRole(DialogHost& host, bool client)
{
    host.setEnabled(ClearAtMidnightBox, !client);
    for (const int control :
        { ServerAddressLabel, ServerAddressEdit, PreloadBox, EntriesToServerBox, DialLocallyBox })
        host.setEnabled(control, client);
}

void NetworkDialog::command(DialogHost& host, int control, Notification notification)
{
    // Both radios are set explicitly, so exactly one is checked; then the options of the chosen
    // role are enabled.
    if ((control == ServerRadio || control == ClientRadio) && notification == Notification::Clicked) {
        const bool client = control == ClientRadio;
        host.setChecked(ServerRadio, !client);
        host.setChecked(ClientRadio, client);
        showRole(host, client);
        return;
    }
    // Only informs: Cancel still goes on to the base handling below.
    if (control == DialogHost::Cancel && notification == Notification::Clicked && m_choice.port.empty()) {
        platform::services().messageBox->show(text(NoPortId), text(MessageCaptionId),
            platform::MessageIcon::Information, platform::MessageButtons::Ok);
    }
    DialogProcedure::command(host, control, notification);
}

bool NetworkDialog::accept(DialogHost& host)
{
    Choice chosen;
    chosen.client = host.checked(ClientRadio);
    // Longer input is cut, not refused; for example, a 300-character address keeps its first 255.
    chosen.port = host.text(PortEdit).substr(0, MaxPortLength);
    chosen.serverAddress = host.text(ServerAddressEdit).substr(0, MaxAddressLength);
    chosen.clearAtMidnight = host.checked(ClearAtMidnightBox);
    chosen.preload = host.checked(PreloadBox);
    chosen.entriesToServer = host.checked(EntriesToServerBox);
    chosen.dialLocally = host.checked(DialLocallyBox);
    // The server role does not check the address field.
    if (chosen.client && !beginsWithDigit(chosen.serverAddress)) {
        platform::services().messageBox->show(text(MissingServerId), text(InputErrorCaptionId),
            platform::MessageIcon::Exclamation, platform::MessageButtons::Ok);
        return false;
    }
    // A failure with an empty port still accepts the choice. Only a failure with a port given
    // triggers a second m_apply with the old choice, and its result is ignored.
    if (!m_apply(chosen) && !chosen.port.empty()) {
        // The previous network comes back; the user corrects the choice.
        m_apply(m_choice);
        return false;
    }
    // From here on choice() returns the new values.
    m_choice = std::move(chosen);
    return true;
}

} // namespace dialogs
