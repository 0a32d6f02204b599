/*
 * Edits the DDE names and the client conversation, which are kept as fixed-size character fields
 * in the shared Settings. init copies them into the controls, and the info button joins a range of
 * resource texts into one message box. accept writes them back only after the four client texts
 * pass storableTexts, and then calls markDirty on the settings.
 */
#include "dialogs/ddeoptionsdialog.h"

#include "base/fixedtext.h"
#include "callerdata/settings.h"
#include "dialogs/dialogtexts.h"
#include "platform/messagebox.h"
#include "platform/services.h"

namespace dialogs {

namespace {

// Hands the whole settings array, whose size N is deduced, to base::fixedText and copies the
// result into a std::string for the host.
template <std::size_t N> std::string field(const char (&value)[N])
{
    return std::string(base::fixedText(value));
}

} // namespace

void DdeOptionsDialog::init(DialogHost& host)
{
    const callerdata::Settings& s = m_settings;
    host.setText(ServiceEdit, field(s.DdeServiceName));
    host.setText(TopicEdit, field(s.DdeTopicName));
    host.setChecked(CalledNumberBox, s.DdeWithCalledNumber != 0);
    host.setChecked(NameBox, s.DdeWithName != 0);
    host.setText(ClientServerEdit, field(s.DdeClientServer));
    host.setText(ClientTopicEdit, field(s.DdeClientTopic));
    host.setText(ClientItemEdit, field(s.DdeClientItem));
    host.setText(ClientFormatEdit, field(s.DdeClientFormat));
}

void DdeOptionsDialog::command(DialogHost& host, int control, Notification notification)
{
    if (control == InfoButton && notification == Notification::Clicked) {
        std::string info;
        // Texts FirstInfoTextId through LastInfoTextId are joined with no separator, so any
        // spacing or line breaks come from the texts themselves.
        for (int id = FirstInfoTextId; id <= LastInfoTextId; ++id)
            info += resourceText(id);
        platform::services().messageBox->show(info, resourceText(InfoCaptionId),
            platform::MessageIcon::Information, platform::MessageButtons::Ok);
        return;
    }
    DialogProcedure::command(host, control, notification);
}

bool DdeOptionsDialog::accept(DialogHost& host)
{
    // If storableTexts refuses the four client texts, no setting is written and the dialog stays
    // open.
    if (!storableTexts({ host.text(ClientServerEdit), host.text(ClientTopicEdit), host.text(ClientItemEdit),
            host.text(ClientFormatEdit) }))
        return false;
    callerdata::Settings& s = m_settings;
    const std::string service = host.text(ServiceEdit);
    const std::string topic = host.text(TopicEdit);
    // An empty service or topic name is stored as the built-in default instead of as an empty
    // field.
    base::setFixedText(s.DdeServiceName, service.empty() ? "Tarvolin" : service);
    base::setFixedText(s.DdeTopicName, topic.empty() ? "Rufnummer" : topic);
    s.DdeWithCalledNumber = host.checked(CalledNumberBox) ? 1 : 0;
    s.DdeWithName = host.checked(NameBox) ? 1 : 0;
    base::setFixedText(s.DdeClientServer, host.text(ClientServerEdit));
    base::setFixedText(s.DdeClientTopic, host.text(ClientTopicEdit));
    base::setFixedText(s.DdeClientItem, host.text(ClientItemEdit));
    base::setFixedText(s.DdeClientFormat, host.text(ClientFormatEdit));
    s.markDirty();
    return true;
}

} // namespace dialogs
