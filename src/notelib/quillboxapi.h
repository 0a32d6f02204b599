#pragma once

#include "notelib/crocallbacks.h"

#include <cstdint>

// The exports of libquillbox.so. Each answers 1 for success and 0 for failure, and 0 for
// everything but QuillboxInit and QuillboxStop before the library was initialised. Texts are
// zero-terminated Windows-1252 bytes, borrowed for the call only.
extern "C" {

int32_t QuillboxInit(const CROCallbacks* callbacks);
int32_t QuillboxStart(void);
int32_t QuillboxStop(void);
int32_t RCOCallInd(const char* caller, const char* called, const char* name, const char* service);
int32_t RCOConnectInd(const char* parameter);
int32_t RCODisconnectInd(uint32_t reason);
int32_t RCODataRecvInd(void);
int32_t RCODataSentInd(void);
int32_t CROSetCallBackFn(const CROCallbacks* callbacks);

// The library's one message (the companion program is missing) as the host shows it: text and
// caption, Windows-1252, borrowed for the call. It may come on the library's worker thread.
// Without a function, or with a null one, the message goes to standard error.
typedef void (*QuillboxWarningFn)(const char* text, const char* caption);
int32_t QuillboxSetWarningFn(QuillboxWarningFn warning);

} // extern "C"
