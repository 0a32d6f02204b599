#pragma once

#include "callerdata/msnentry.h"
#include "dialogs/dialogprocedure.h"

namespace dialogs {

// Dialogs 760 and 762 "Define names for own phone-numbers": one own number 761 with its name 763
// and service 764 (0 for all), not shown or watched 766, not in the extra display 767, not to the
// note program 768, and rejecting callers 765 in the period 772 to 775 from 776 to 777 with the
// message 769 from the file 770 (typed; Search, 771, is disabled). Dialog 760 takes an MSN, any
// number of trailing digits; dialog 762 an EAZ, one digit.
class OwnNumberDialog final : public DialogProcedure {
public:
    static constexpr int TemplateId = 760; // an MSN
    static constexpr int EazTemplateId = 762; // an EAZ digit
    static constexpr int NumberEdit = 761;
    static constexpr int NameEdit = 763;
    static constexpr int ServiceEdit = 764;
    static constexpr int RejectBox = 765;
    static constexpr int NotWatchedBox = 766;
    static constexpr int NotInExtraDisplayBox = 767;
    static constexpr int NotToNotesBox = 768;
    static constexpr int MessageBox = 769;
    static constexpr int FileEdit = 770;
    static constexpr int SearchButton = 771;
    static constexpr int FirstPeriodButton = 772; // 772 to 775 for the PeriodKind 0 to 3
    static constexpr int FromEdit = 776;
    static constexpr int ToEdit = 777;
    static constexpr int MissingNumberTextId = 2206;
    static constexpr int InvalidServiceTextId = 2209;
    static constexpr int MissingFileTextId = 2241;
    static constexpr int InvalidTimeTextId = 2243;

    enum class Kind { Msn, Eaz };

    OwnNumberDialog(const callerdata::MsnEntry& entry, Kind kind)
        : m_entry(entry)
        , m_kind(kind)
    {
    }

    void init(DialogHost& host) override;
    void command(DialogHost& host, int control, Notification notification) override;
    bool accept(DialogHost& host) override;

    const callerdata::MsnEntry& entry() const { return m_entry; }

    // Whether `text` is a time of day as the reject window keeps it: hours 0 to 23, a colon and
    // two digits of minutes ("7:30", "23:05").
    static bool isTimeOfDay(const std::string& text);

private:
    void enableReject(DialogHost& host);

    callerdata::MsnEntry m_entry;
    Kind m_kind;
};

} // namespace dialogs
