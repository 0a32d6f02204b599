/*
 * Builds the caller number and service of each test call. VariantAt maps an index to one of the
 * four kinds, and Next picks the index from the counter of the asking dialog and then advances it.
 * The two texts for the withheld and missing number come from the program's string table.
 */
#include "monitor/testcall.h"

#include "monitor/callbuilder.h"
#include "platform/services.h"
#include "platform/stringtable.h"

namespace monitor {

TestCall::Variant TestCall::VariantAt(int index)
{
    const platform::StringTable& strings = *platform::services().strings;
    // Only the low two bits count, so any index maps to a variant: 5 gives 1, and -1 gives 3 on
    // two's-complement integers.
    switch (index & 3) {
    case 0:
        return { std::string(SampleNumber), 1 };
    case 1:
        return { strings.text(CallBuilder::SuppressedNumberTextId), 1 };
    case 2:
        return { std::string(TestNumber), 7 };
    default:
        return { strings.text(CallBuilder::UnknownNumberTextId), 2 };
    }
}

TestCall::Variant TestCall::Next(Dialog dialog)
{
    // Slot 0 counts the ringing-options dialog and slot 1 the extra-display dialog.
    int& counter = m_counters[dialog == Dialog::RingingOptions ? 0 : 1];
    const Variant variant = VariantAt(counter);
    // The counter wraps from 3 back to 0.
    counter = (counter + 1) & 3;
    return variant;
}

} // namespace monitor
