#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Where a DDE conversation lives on the D-Bus session bus. A DDE server of service S answers
// on topic T as the bus name "dde.S" at the object path "/T", with the interface
// "dde.Conversation":
//
//   Request(s item) -> (u ack, s data)     the item's value
//   Poke(s item, s data) -> (u ack)        a value given to the server
//   Execute(s command) -> (u ack)          a command for the server
//   AdviseStart(s item) -> (u ack)         asks for the hot link on the item
//   AdviseStop(s item) -> (u ack)          ends it
//   signal Advise(s item, s data)          the item's new value, while a hot link exists
//
// The ack is a DDE acknowledgement: 0x8000 (DDE_FACK) when the server took the transaction,
// 0 when it did not (what DDE's default handling answers). Strings are UTF-8, as D-Bus wants
// them; the two ends convert to and from the Windows-1252 texts of the program.
struct DdeAddress {
    static constexpr std::string_view Interface = "dde.Conversation";
    static constexpr std::uint32_t Acknowledged = 0x8000;
    static constexpr std::uint32_t NotAcknowledged = 0;

    // DDE names may hold any character; bus names and object paths only letters, digits and
    // '_' (and '-' in bus names), and no element may begin with a digit. Every other byte
    // becomes '_', a leading digit gets a '_' before it, and an empty name is "_". So
    // "Tarvolin" is "dde.Tarvolin" and "Rufnummer" is "/Rufnummer".
    static std::string busName(std::string_view service);
    static std::string objectPath(std::string_view topic);
};

} // namespace platform
