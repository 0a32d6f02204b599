#pragma once

#include "dialogs/dialogprocedure.h"
#include "platform/datagramnetwork.h"

#include <functional>
#include <string>

namespace dialogs {

// Dialog 1200 "Network configuration" (command 286): server role 101 or client role 102, the
// port 238, the server's address 463 (label 523), and the options 753 (server: clear the list
// at midnight), 175 (client: load the server's calls at start), 394 (client: send directory
// entries at once) and 193 (client: dial locally). Static 626 shows this PC's own address, so
// that the user can give it to the clients. The options of the other role are greyed.
//
// OK takes the choice over through `apply`, which stores it and restarts the network; when the
// network does not come up although a port is given, the previous choice is applied again and
// the dialog stays open.
class NetworkDialog final : public DialogProcedure {
public:
    static constexpr int TemplateId = 1200;
    static constexpr int ServerRadio = 101;
    static constexpr int ClientRadio = 102;
    static constexpr int PortEdit = 238;
    static constexpr int ServerAddressEdit = 463;
    static constexpr int ServerAddressLabel = 523;
    static constexpr int ClearAtMidnightBox = 753;
    static constexpr int PreloadBox = 175;
    static constexpr int EntriesToServerBox = 394;
    static constexpr int DialLocallyBox = 193;
    static constexpr int OwnAddressText = 626;

    static constexpr int MissingServerId = 4502;
    static constexpr int InputErrorCaptionId = 103;
    static constexpr int OwnAddressId = 4505;
    static constexpr int NoOwnAddressFirstId = 4506; // 4506 to 4508
    static constexpr int ErrorCaptionId = 107;
    static constexpr int NoPortId = 4509;
    static constexpr int MessageCaptionId = 100;
    static constexpr int LookupFailedId = 4516;
    static constexpr int HostNameFailedId = 4517;
    static constexpr int WaitId = 4526;
    static constexpr std::size_t MaxPortLength = 19;
    static constexpr std::size_t MaxAddressLength = 255;

    struct Choice {
        bool client = false;
        std::string port;
        std::string serverAddress;
        bool clearAtMidnight = false;
        bool preload = true;
        bool entriesToServer = false;
        bool dialLocally = false;

        bool operator==(const Choice&) const = default;
    };

    // Stores a choice and restarts the network; false when the network did not come up.
    using Apply = std::function<bool(const Choice&)>;

    NetworkDialog(Choice current, platform::DatagramNetwork::OwnAddress ownAddress, Apply apply);

    // "address  (host name)", or the text that says why there is none.
    static std::string ownAddressText(const platform::DatagramNetwork::OwnAddress& own);

    void init(DialogHost& host) override;
    void command(DialogHost& host, int control, Notification notification) override;
    bool accept(DialogHost& host) override;

    const Choice& choice() const { return m_choice; }

private:
    void showRole(DialogHost& host, bool client);

    Choice m_choice;
    platform::DatagramNetwork::OwnAddress m_own;
    Apply m_apply;
};

} // namespace dialogs
