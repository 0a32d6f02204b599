#pragma once

#include "capi/capistreamlink.h"

namespace capi {

// One of the two links of the line check: it dials a dummy number and turns what the
// network answers into a line state.
class LineCheckLink : public CAPIStreamLink {
public:
    // LineState values: no answer yet (the channel is taken to be free), busy, cannot check.
    static constexpr int kUnknown = 0;
    static constexpr int kBusy = 2;
    static constexpr int kCannotCheck = 3;

    explicit LineCheckLink(CAPIAccess* access);

    int LineState() const { return m_LineState; }
    bool hasResult() const { return m_LineState != kUnknown; }

    void ConnectFailed(uint16_t info) override;
    void VerbindungWurdeBeendet(uint16_t reason) override;
    void InfoGrund(uint8_t cause) override;

private:
    int m_LineState = kUnknown;
};

} // namespace capi
