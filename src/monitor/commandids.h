#pragma once

#include <cstdint>

// The WM_COMMAND identifiers of the main window: the program's internal vocabulary, shared by
// the menu of the resource library, the accelerators, the keyboard hook and internal posts.
// They travel to other programs too (the keyboard hook posts 971 and 972), so they never change.
// The call core posts them as well as the window, so they have a namespace of their own.
namespace command {
inline constexpr int Exit = 110;
inline constexpr int ActualEntry = 120;
inline constexpr int DeleteLine = 122;
inline constexpr int WholeList = 125;
inline constexpr int ClearList = 127;
inline constexpr int Reject = 129;
inline constexpr int StartNoteProgram = 131;
inline constexpr int PrintList = 141;
inline constexpr int Import = 147;
inline constexpr int Export = 148;
inline constexpr int ResetCapi = 150;
inline constexpr int RecreateMonitor = 152;
inline constexpr int BusyTone = 153;
inline constexpr int Deactivate = 155;
inline constexpr int DialingParameters = 169;
inline constexpr int ActionPeriodic = 272;
inline constexpr int NetworkOptions = 286;
inline constexpr int GeneralOptions = 300;
inline constexpr int History = 302;
inline constexpr int LessGeneralOptions = 310;
inline constexpr int EazDigits = 370;
inline constexpr int MsnNames = 372;
inline constexpr int DdeOptions = 375;
inline constexpr int ZeroPadding = 378;
inline constexpr int SpecialConfiguration = 379;
inline constexpr int CdOptions = 385;
inline constexpr int NoteOptions = 386;
inline constexpr int NoteReporting = 388;
inline constexpr int RingingOptions = 450;
inline constexpr int ActionList = 455;
inline constexpr int TimedReject = 457;
inline constexpr int ExtraWindowOptions = 465;
inline constexpr int ListFontOptions = 489;
inline constexpr int DoubleClickOptions = 490;
inline constexpr int WaitForAnnouncement = 631;
inline constexpr int RejectOptions = 634;
inline constexpr int HotStuff = 870;
inline constexpr int About = 900;
inline constexpr int DoubleClick = 952;
inline constexpr int DeMute = 971;
inline constexpr int MinimiseIfActive = 972;
inline constexpr int Dial = 1159;
inline constexpr int RefreshNames = 1462;
inline constexpr int RestoreForCall = 4455;
inline constexpr int CdLookup = 5373;
inline constexpr int CdLookupNext = 5374;
inline constexpr int RebuildList = 7799;

// The lParam of command 129 that marks a reject decided by the monitor itself.
inline constexpr intptr_t AutomaticReject = 1111;

// The hot key Ctrl+F12 is registered under this identifier.
inline constexpr int RejectHotKeyId = 4711;

// The list commands: enabled while the call list has lines.
inline constexpr int ListCommands[] = { ActualEntry, DeleteLine, ClearList, PrintList, Reject };

} // namespace command
