#include "unit/capi/fakecapidriver.h"

#include "base/bytereader.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>

namespace capitest {

namespace {

// Innermost live driver. The constructor saves the previous value and the destructor restores it,
// so nested drivers unwind in reverse order.
FakeCapiDriver* active = nullptr;

constexpr unsigned kQueueEmpty = 0x1104;
constexpr unsigned kIllegalApplId = 0x1101;

// Reads the little-endian 16-bit length at the start of a CAPI message: bytes {0x16, 0x00} give
// 22. A message shorter than two bytes yields 0.
uint16_t lengthField(const std::vector<uint8_t>& message)
{
    return message.size() < 2 ? 0 : static_cast<uint16_t>(message[0] | message[1] << 8);
}

class FakeLibrary final : public capi::CapiLibrary {
public:
    explicit FakeLibrary(std::set<std::string> missing)
        : m_missing(std::move(missing))
    {
    }

    void* symbol(const char* name) const override
    {
        // A name removed by removeEntryPoint resolves to nullptr, as a library lacking that export
        // would, even though the table has it.
        if (m_missing.count(name))
            return nullptr;
        // Built once on first use and shared by every FakeLibrary. Names not in it also resolve to
        // nullptr.
        static const std::map<std::string, void*> table = {
            { "capi20_register", reinterpret_cast<void*>(&FakeCapiDriver::capiRegister) },
            { "capi20_release", reinterpret_cast<void*>(&FakeCapiDriver::capiRelease) },
            { "capi20_put_message", reinterpret_cast<void*>(&FakeCapiDriver::capiPutMessage) },
            { "capi20_get_message", reinterpret_cast<void*>(&FakeCapiDriver::capiGetMessage) },
            { "capi20_waitformessage", reinterpret_cast<void*>(&FakeCapiDriver::capiWaitForMessage) },
            { "capi20_get_manufacturer", reinterpret_cast<void*>(&FakeCapiDriver::capiGetManufacturer) },
            { "capi20_get_version", reinterpret_cast<void*>(&FakeCapiDriver::capiGetVersion) },
            { "capi20_get_serial_number", reinterpret_cast<void*>(&FakeCapiDriver::capiGetSerialNumber) },
            { "capi20_isinstalled", reinterpret_cast<void*>(&FakeCapiDriver::capiIsInstalled) },
            { "capi20_get_profile", reinterpret_cast<void*>(&FakeCapiDriver::capiGetProfile) },
            { "capi20_fileno", reinterpret_cast<void*>(&FakeCapiDriver::capiFileno) },
        };
        auto it = table.find(name);
        return it == table.end() ? nullptr : it->second;
    }

    unsigned handleValue() const override { return 0x4711; }

private:
    // A copy of the driver's missing set taken at open(), so later removeEntryPoint calls do not
    // affect a library already opened.
    std::set<std::string> m_missing;
};

} // namespace

FakeCapiDriver::FakeCapiDriver()
{
    // install returns the loader that was in place before; the destructor puts it back.
    m_previousLoader = capi::CapiLibraryLoader::install(this);
    m_previousDriver = active;
    active = this;
}

FakeCapiDriver::~FakeCapiDriver()
{
    capi::CapiLibraryLoader::install(m_previousLoader);
    active = m_previousDriver;
}

FakeCapiDriver& FakeCapiDriver::current()
{
    // An entry point called with no live driver throws rather than dereferencing null.
    if (!active)
        throw std::logic_error("no FakeCapiDriver");
    return *active;
}

std::unique_ptr<capi::CapiLibrary> FakeCapiDriver::open(
    const std::string& name, int& loadError, std::string& message)
{
    // Every name tried is recorded, including failing ones, so tests can see which names were
    // tried and in what order.
    m_openedNames.push_back(name);
    if (m_loadFails) {
        loadError = m_loadError;
        message = name + ": cannot open shared object file";
        return nullptr;
    }
    loadError = 0;
    message.clear();
    return std::make_unique<FakeLibrary>(m_missing);
}

void FakeCapiDriver::deliver(std::vector<uint8_t> message)
{
    // A DATA_B3_IND comes in one frame with its block: what follows the message is the part
    // of the block that arrived, whatever the message's data length says.
    const size_t claimed = message.size() >= 2 ? lengthField(message) : 0;
    // The message is taken as a data indication only when at least 22 bytes are present and the
    // length field also says 22 or more. For example, a 25-byte vector whose length field is 22
    // becomes a 22-byte message plus 3 arrived block bytes.
    if (message.size() >= 22 && claimed >= 22 && message[4] == 0x86 && message[5] == 0x82) {
        // If the length field claims more bytes than were given, the whole vector is the message
        // and no block bytes arrived.
        const size_t end = std::min(claimed, message.size());
        std::vector<uint8_t> arrived(message.begin() + static_cast<std::ptrdiff_t>(end), message.end());
        message.resize(end);
        deliverDataB3(std::move(message), std::move(arrived));
        return;
    }
    // Other messages are cut or zero-padded to their length field, with a floor of 2 so the length
    // bytes themselves stay. For example, {0x05} becomes {0x05, 0x00} and then 5 bytes.
    if (message.size() < 2)
        message.resize(2);
    const size_t length = std::max<size_t>(lengthField(message), 2);
    message.resize(length);
    m_inbox.push_back({ std::move(message), {} });
}

void FakeCapiDriver::deliverDataB3(std::vector<uint8_t> message, std::vector<uint8_t> data)
{
    // The Linux library extends the message to the 30-byte 64-bit form and points at the data.
    if (message.size() < 30)
        message.resize(30);
    // The length field is overwritten with 30 whatever was passed, so the fetched message reports
    // the extended length.
    message[0] = 30;
    message[1] = 0;
    m_inbox.push_back({ std::move(message), std::move(data) });
}

unsigned FakeCapiDriver::capiRegister(
    unsigned maxLogicalConnection, unsigned maxBDataBlocks, unsigned maxBDataLen, unsigned* applId)
{
    auto& self = current();
    // The parameters are recorded even when registration is refused, so tests can check what was
    // asked for. On refusal, applId is left untouched and the driver stays unregistered.
    self.m_registrations.push_back({ maxLogicalConnection, maxBDataBlocks, maxBDataLen });
    if (self.m_registerResult != 0)
        return self.m_registerResult;
    self.m_registered = true;
    *applId = self.m_applId;
    return 0;
}

int FakeCapiDriver::capiFileno(unsigned applId)
{
    auto& self = current();
    // Only the registered application id gets the configured descriptor; any other id gets -1.
    return self.m_registered && applId == self.m_applId ? self.m_fileDescriptor : -1;
}

unsigned FakeCapiDriver::capiRelease(unsigned applId)
{
    auto& self = current();
    // A release is recorded for any id, but only the configured id ends the registration. The
    // configured release result is returned either way.
    self.m_released.push_back(applId);
    if (applId == self.m_applId)
        self.m_registered = false;
    return self.m_releaseResult;
}

unsigned FakeCapiDriver::capiPutMessage(unsigned applId, unsigned char* message)
{
    auto& self = current();
    // Puts made before registration or for another id are refused and not recorded.
    if (!self.m_registered || applId != self.m_applId)
        return kIllegalApplId;
    // The length comes from the message's own length field, so the caller's buffer must hold at
    // least that many bytes.
    const size_t length = static_cast<size_t>(message[0] | message[1] << 8);
    PutRecord record;
    record.message.assign(message, message + length);
    // DATA_B3_REQ: the block behind the 64-bit pointer, or right after the message.
    if (length >= 22 && message[4] == 0x86 && message[5] == 0x80) {
        // The data length is read at offset 16. In the 30-byte form, the 64-bit pointer is read at
        // offset 22, after skipping the 4 bytes at 18. A zero pointer or a shorter message means
        // the block follows the message in the buffer.
        base::ByteReader reader(record.message);
        reader.skip(16);
        const uint16_t dataLength = reader.u16();
        uint64_t pointer = 0;
        if (length >= 30) {
            reader.skip(4);
            pointer = reader.u64();
        }
        const uint8_t* data
            = pointer ? reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(pointer)) : message + length;
        record.data.assign(data, data + dataLength);
        // Like the Linux library, which sends message and block in one frame: the block is
        // copied right behind the message, into the caller's buffer.
        if (data != message + length)
            std::memcpy(message + length, record.data.data(), record.data.size());
    }
    // Each accepted put is recorded before the configured put result is returned, so a put refused
    // by refusePut still shows in puts().
    self.m_puts.push_back(std::move(record));
    return self.m_putResult;
}

unsigned FakeCapiDriver::capiGetMessage(unsigned applId, unsigned char** message)
{
    auto& self = current();
    // Counted before the registration check, so refused calls count too.
    ++self.m_getCalls;
    if (!self.m_registered || applId != self.m_applId)
        return kIllegalApplId;
    if (self.m_inbox.empty())
        return kQueueEmpty;
    Pending pending = std::move(self.m_inbox.front());
    // Each fetch replaces m_delivered, which frees the buffer handed out by the previous fetch.
    self.m_inbox.pop_front();
    // A buffer exactly as long as the message, so that any read past it is caught. A
    // DATA_B3_IND gets a buffer slot of the registered block size right behind it, as the Linux
    // library keeps it: the bytes of the block that arrived, then zeros. The message's data
    // length is passed on as the far side wrote it; the library says nothing of what arrived.
    const bool dataBlock
        = pending.message.size() >= 30 && pending.message[4] == 0x86 && pending.message[5] == 0x82;
    const size_t slot
        = dataBlock && !self.m_registrations.empty() ? self.m_registrations.back().maxBDataLen : 0;
    self.m_delivered = std::make_unique<uint8_t[]>(pending.message.size() + slot);
    std::memcpy(self.m_delivered.get(), pending.message.data(), pending.message.size());
    if (dataBlock) {
        uint8_t* const block = self.m_delivered.get() + pending.message.size();
        // Block bytes beyond the slot are dropped. make_unique value-initialises the array, so the
        // rest of the slot stays zero.
        std::copy_n(pending.data.begin(), std::min(pending.data.size(), slot), block);
        const auto pointer = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(block));
        // Writes the slot address little-endian into bytes 22 to 29, which deliverDataB3 made sure
        // exist.
        for (int i = 0; i < 8; ++i)
            self.m_delivered[22 + static_cast<size_t>(i)] = static_cast<uint8_t>(pointer >> (8 * i));
    }
    *message = self.m_delivered.get();
    return 0;
}

unsigned FakeCapiDriver::capiWaitForMessage(unsigned applId, struct timeval*)
{
    auto& self = current();
    ++self.m_waitCalls;
    if (!self.m_registered || applId != self.m_applId)
        return kIllegalApplId;
    // Only reports whether a message is waiting. It never blocks and ignores the timeout.
    return self.m_inbox.empty() ? kQueueEmpty : 0;
}

unsigned char* FakeCapiDriver::capiGetManufacturer(unsigned, unsigned char* buffer)
{
    auto& self = current();
    // The buffer is taken to hold 64 bytes, and the text is cut to 63 so a terminating zero
    // remains.
    std::memset(buffer, 0, 64);
    std::memcpy(buffer, self.m_manufacturer.data(), std::min<size_t>(self.m_manufacturer.size(), 63));
    return buffer;
}

unsigned char* FakeCapiDriver::capiGetVersion(unsigned, unsigned char* buffer)
{
    // Copies the four 32-bit version numbers, 16 bytes, as they lie in memory.
    std::memcpy(buffer, current().m_version, sizeof current().m_version);
    return buffer;
}

unsigned char* FakeCapiDriver::capiGetSerialNumber(unsigned, unsigned char* buffer)
{
    auto& self = current();
    std::memset(buffer, 0, 8);
    // The serial number is cut to 7 characters inside an 8-byte zeroed buffer, leaving a
    // terminating zero.
    std::memcpy(buffer, self.m_serial.data(), std::min<size_t>(self.m_serial.size(), 7));
    return buffer;
}

unsigned FakeCapiDriver::capiIsInstalled()
{
    // Each call is counted. A nonzero code is returned after setInstalled(false).
    ++current().m_installedChecks;
    return current().m_installed ? 0 : 0x1009;
}

unsigned FakeCapiDriver::capiGetProfile(unsigned, unsigned char* buffer)
{
    // The profile is fixed and ignores both the controller argument and the driver's settings.
    std::memset(buffer, 0, 64);
    buffer[0] = 1; // one controller
    buffer[2] = 2; // two B channels
    return 0;
}

} // namespace capitest
