#pragma once

#include <cstdint>

// The transport of the remote command link as the host program offers it to the note library:
// five plain C callbacks, in this order. An entry may be empty; the library then uses one that
// refuses. All of them may be called from the library's worker thread.
//
// lpfnGetData takes the oldest data block that arrived and has not been fetched yet. On entry
// *length holds the capacity of `buffer`; on return it holds the block's length, 0 when none
// waits. A block larger than the capacity is never copied: it is taken from the queue and
// refused (0), so a peer cannot make the host write past the buffer.
extern "C" {

typedef int32_t (*CROConnectReqFn)(const char* number);
typedef int32_t (*CRODisconnectReqFn)(int32_t waitCount);
typedef int32_t (*CROStartServerFn)(void);
typedef int32_t (*CROGetDataFn)(uint8_t* buffer, uint32_t* length);
typedef int32_t (*CROSendDataFn)(const uint8_t* data, uint32_t length);

struct CROCallbacks {
    CROConnectReqFn lpfnConnectReq;
    CRODisconnectReqFn lpfnDisconnectReq;
    CROStartServerFn lpfnStartServer;
    CROGetDataFn lpfnGetData;
    CROSendDataFn lpfnSendData;
};

} // extern "C"
