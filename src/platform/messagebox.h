#pragma once

#include <string_view>

namespace platform {

enum class MessageIcon { None, Information, Exclamation, Question, Stop };
// YesNoDefaultNo: Yes and No with No as the default button, for questions whose careless
// confirmation costs something (Enter answers No).
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoDefaultNo, YesNoCancel, RetryCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No, Retry };

// A modal message box: text and caption (Windows-1252 bytes, as every text inside the
// program), an icon and a set of buttons; the answer is the button the user chose.
class MessageBox {
public:
    virtual ~MessageBox() = default;
    virtual MessageAnswer show(
        std::string_view text, std::string_view caption, MessageIcon icon, MessageButtons buttons)
        = 0;
};

} // namespace platform
