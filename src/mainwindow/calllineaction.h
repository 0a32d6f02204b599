#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace callerdata {
class Settings;
struct CallRecord;
} // namespace callerdata

namespace mainwindow {

// What a double click (or F6, command 952) and the right mouse button do with the selected line
// of the call list, decided from the settings; the main window carries it out.
//
//   DoubleClickMode 0  the caller's directory entry (command 120)
//                   1  start DoubleClickProgram with "$R" standing for the caller's number,
//                      after asking (string 2092, caption 104) when DoubleClickConfirm is on
//                   2  look the caller up on the directory CD (command 5373); a call without a
//                      number shows message 2096 (caption 101) instead
//                   3  dial the caller's number (command 1159) when it passes the number check
//
// The right mouse button dials the caller's number unless NoRightClickDial is on.
class CallLineAction {
public:
    static constexpr int ConfirmStartId = 2092; // "Do you really want to execute\n%s ?"
    static constexpr int ConfirmCaptionId = 104;
    static constexpr int NoNumberForCdId = 2096;
    static constexpr int MessageCaptionId = 101;
    // What stands for the caller's number in the double-click program's command line.
    static constexpr std::string_view NumberToken = "$R";

    struct Nothing { };
    struct OpenEntry { };
    struct StartProgram {
        // The configured command line and the number that stands for "$R" in it. They are kept
        // apart so that the number is put into the words of the command line, never parsed as
        // part of it.
        std::string commandLine;
        std::string number;
        bool confirm = false;
        // The command line as the user sees it, "$R" replaced (for the question and messages).
        std::string expanded() const;
    };
    struct CdLookup { };
    struct Dial {
        std::string number;
    };
    struct Message {
        int textId = 0;
        int captionId = 0;
    };
    using Action = std::variant<Nothing, OpenEntry, StartProgram, CdLookup, Dial, Message>;

    static Action DoubleClick(const callerdata::Settings& settings, const callerdata::CallRecord& record);
    static Action RightClick(const callerdata::Settings& settings, const callerdata::CallRecord& record);
};

} // namespace mainwindow
