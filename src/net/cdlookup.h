#pragma once

namespace callerdata {
struct CallRecord;
}

namespace net {

// The telephone-directory program that names unknown callers (commands 5373 and 5374): linked
// after the window is created, tried again during the start-up phase, asked for one call at a
// time.
class CdLookup {
public:
    virtual ~CdLookup() = default;

    // False while there is no directory program: the lookup commands then stay greyed.
    virtual bool available() const = 0;
    virtual void connect() = 0;
    // The tries of the start-up phase; only the third one shows why the program is not there.
    virtual void tryLink(bool withMessages) = 0;
    // Looks up the caller of `call`, a copy the lookup keeps for as long as it needs it.
    virtual void lookup(const callerdata::CallRecord& call) = 0;
};

// The program without a directory program.
class NoCdLookup final : public CdLookup {
public:
    bool available() const override { return false; }
    void connect() override { }
    void tryLink(bool) override { }
    void lookup(const callerdata::CallRecord&) override { }
};

} // namespace net
