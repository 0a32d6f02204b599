// dircd: a telephone-directory server for the monitor's lookup of unknown callers. It answers
// the DDE conversation of one of the directory programs the monitor knows (on the session bus,
// see src/platform/ddeaddress.h) from the user's own address book, a vCard file or a
// ';'-separated list, and writes the result file the monitor reads.
//
//   dircd [--product D-Info|dinfo32|ktel32] [--dir DIRECTORY] [--answer-delay MS] ADDRESSBOOK
//
// --dir is the directory the monitor's program path points into (the result file is written
// there); the current directory by default. An execute "R;<number>" writes the subscribers of
// the number (or of every number beginning with the digits before a '*') and answers when the
// file is complete; each query is told on standard error with the number of subscribers found.
// Other execute commands are acknowledged and ignored. --answer-delay holds every answer back
// for MS milliseconds, as a program searching a CD would, which shows the monitor's progress
// window and lets a lookup be cancelled.

#include "directoryproduct.h"
#include "phonebook.h"
#include "platform/ddeaddress.h"
#include "resultfilewriter.h"
#include "semicolonbookreader.h"
#include "vcardreader.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <systemd/sd-bus.h>
#include <thread>

namespace {

// The largest address book read: a phone book of a hundred thousand cards stays below it.
constexpr std::uintmax_t MaxBookSize = 256u << 20;
// The longest command taken from the bus.
constexpr std::size_t MaxCommandLength = 255;
// The longest answer delay taken: a minute.
constexpr unsigned MaxAnswerDelay = 60'000;

struct Server {
    dircd::DirectoryProduct product;
    std::filesystem::path directory;
    dircd::PhoneBook* book;
    std::chrono::milliseconds answerDelay;
};

bool writeResult(const Server& server, std::string_view query)
{
    const std::vector<dircd::PhoneBook::Hit> hits = server.book->Find(query, server.product.wildcard);
    std::cerr << "dircd: R;" << query << ": " << hits.size() << " found\n";
    std::this_thread::sleep_for(server.answerDelay);
    const std::string text = dircd::ResultFileWriter::Write(query, hits);
    // The monitor must never see half a file: it is written beside and renamed into place.
    const std::filesystem::path target = server.directory / server.product.resultFile;
    std::filesystem::path temporary = target;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out)
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, target, error);
    return !error;
}

int onExecute(sd_bus_message* message, void* userdata, sd_bus_error* error)
{
    const char* command = nullptr;
    if (sd_bus_message_read_basic(message, 's', &command) < 0 || command == nullptr) {
        sd_bus_error_set_const(error, SD_BUS_ERROR_INVALID_ARGS, "a command is missing");
        return -EINVAL;
    }
    const std::string_view text(command);
    if (text.size() > MaxCommandLength) {
        sd_bus_error_set_const(error, SD_BUS_ERROR_LIMITS_EXCEEDED, "command too long");
        return -EINVAL;
    }
    std::uint32_t ack = platform::DdeAddress::Acknowledged;
    if (text.starts_with("R;") && !writeResult(*static_cast<Server*>(userdata), text.substr(2)))
        ack = platform::DdeAddress::NotAcknowledged;
    return sd_bus_reply_method_return(message, "u", ack);
}

// The other transactions of a conversation: a directory program answers none of them.
int onItem(sd_bus_message* message, void*, sd_bus_error*)
{
    return sd_bus_reply_method_return(message, "u", platform::DdeAddress::NotAcknowledged);
}

int onRequest(sd_bus_message* message, void*, sd_bus_error*)
{
    return sd_bus_reply_method_return(message, "us", platform::DdeAddress::NotAcknowledged, "");
}

const sd_bus_vtable ConversationVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Request", "s", "us", onRequest, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Poke", "ss", "u", onItem, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Execute", "s", "u", onExecute, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("AdviseStart", "s", "u", onItem, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("AdviseStop", "s", "u", onItem, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

int usage()
{
    std::cerr << "usage: dircd [--product D-Info|dinfo32|ktel32] [--dir DIRECTORY] [--answer-delay MS] "
                 "ADDRESSBOOK\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string service = "dinfo32";
    std::filesystem::path directory = ".";
    std::filesystem::path bookPath;
    unsigned answerDelay = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--product" && i + 1 < argc)
            service = argv[++i];
        else if (arg == "--dir" && i + 1 < argc)
            directory = argv[++i];
        else if (arg == "--answer-delay" && i + 1 < argc) {
            const std::string_view value = argv[++i];
            const auto parsed = std::from_chars(value.data(), value.data() + value.size(), answerDelay);
            if (parsed.ec != std::errc() || parsed.ptr != value.data() + value.size()
                || answerDelay > MaxAnswerDelay)
                return usage();
        } else if (arg == "/DDE")
            continue; // what the monitor adds when it starts a D-Info program
        else if (!arg.starts_with("-") && bookPath.empty())
            bookPath = arg;
        else
            return usage();
    }
    const std::optional<dircd::DirectoryProduct> product = dircd::DirectoryProduct::ofService(service);
    if (!product || bookPath.empty())
        return usage();

    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(bookPath, sizeError);
    std::ifstream in(bookPath, std::ios::binary);
    if (sizeError || !in || size > MaxBookSize) {
        std::cerr << "dircd: cannot read the address book " << bookPath << "\n";
        return 1;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    const bool vcard = text.find("BEGIN:VCARD") != std::string::npos || bookPath.extension() == ".vcf";
    dircd::PhoneBook book(vcard ? dircd::VCardReader::Read(text) : dircd::SemicolonBookReader::Read(text));

    Server server { *product, directory, &book, std::chrono::milliseconds(answerDelay) };
    sd_bus* bus = nullptr;
    const std::string busName = platform::DdeAddress::busName(product->service);
    const std::string path = platform::DdeAddress::objectPath(product->topic);
    const std::string interface(platform::DdeAddress::Interface);
    sd_bus_slot* object = nullptr;
    int r = sd_bus_open_user(&bus);
    if (r >= 0)
        r = sd_bus_add_object_vtable(
            bus, &object, path.c_str(), interface.c_str(), ConversationVtable, &server);
    if (r >= 0)
        r = sd_bus_request_name(bus, busName.c_str(), 0);
    if (r < 0) {
        std::cerr << "dircd: cannot serve " << busName << " on the session bus: " << std::strerror(-r)
                  << "\n";
        sd_bus_unref(bus);
        return 1;
    }
    std::cerr << "dircd: " << book.contactCount() << " subscribers, " << book.numberCount() << " numbers; "
              << busName << " " << path << "\n";
    while (true) {
        r = sd_bus_process(bus, nullptr);
        if (r < 0)
            break;
        if (r > 0)
            continue;
        if (sd_bus_wait(bus, UINT64_MAX) < 0)
            break;
    }
    sd_bus_slot_unref(object);
    sd_bus_flush_close_unref(bus);
    return r < 0 ? 1 : 0;
}
