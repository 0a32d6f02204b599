#pragma once

#include "dialogs/dialogprocedure.h"

#include <cstdint>

namespace dialogs {

// Dialog 600 "Define last-digits, which should be watched for calls": one check box per last
// digit (EAZ) 0 to 9, controls 610 to 619, for the bits 0 to 9 of EazMask.
class EazMaskDialog final : public DialogProcedure {
public:
    static constexpr int TemplateId = 600;
    static constexpr int FirstCheckBox = 610;

    explicit EazMaskDialog(uint16_t mask)
        : m_mask(mask)
    {
    }

    void init(DialogHost& host) override;
    bool accept(DialogHost& host) override;

    uint16_t mask() const { return m_mask; }

private:
    uint16_t m_mask;
};

} // namespace dialogs
