#pragma once

#include "dialogs/dialogprocedure.h"

#include <string>

namespace dialogs {

// The progress window of a directory lookup: what is being looked up (label 160) and a button
// to cancel. Cancelling closes the window at once; the lookup itself ends when the directory
// program answers the query on its way.
class CdProgressDialog final : public DialogProcedure {
public:
    static constexpr int TemplateId = 591;
    static constexpr int Text = 160;

    explicit CdProgressDialog(std::string text)
        : m_text(std::move(text))
    {
    }

    void init(DialogHost& host) override { host.setText(Text, m_text); }
    void command(DialogHost& host, int control, Notification notification) override
    {
        if (notification == Notification::Clicked && control == DialogHost::Cancel)
            m_cancelled = true;
        DialogProcedure::command(host, control, notification);
    }

    bool cancelled() const { return m_cancelled; }

private:
    std::string m_text;
    bool m_cancelled = false;
};

} // namespace dialogs
