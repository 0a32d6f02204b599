// The caller directory window over a directory of 100 000 callers, realised by the Qt dialog host
// from the English resource library: the time from the command to a painted window, and the
// time a typed character takes from the key to the repainted list. The goals are 300 ms and
// 20 ms. Without a display the window is painted off screen.

#include "base/fixedtext.h"
#include "callerdata/arealookup.h"
#include "callerdata/callerdirectory.h"
#include "callerdata/settings.h"
#include "dialogs/callerdirectorywindow.h"
#include "dialogs/directorywindowhost.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "reslib/resourcelibrary.h"
#include "support/tempdir.h"
#include "ui/qtdialoghost.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

constexpr int Callers = 100000;

class Host final : public dialogs::DirectoryWindowHost {
public:
    int runDialog(int, dialogs::DialogProcedure&) override { return dialogs::DialogHost::Cancel; }
    std::optional<std::string> chooseFile(const std::string&, const std::vector<std::string>&) override
    {
        return std::nullopt;
    }
    void dial(const std::string&) override { }
    bool networkClient() const override { return false; }
    void sendEntryToServer(const callerdata::CallerEntry&) override { }
    bool capi20() const override { return true; }
    std::string callTimeText(std::uint32_t) const override { return {}; }
    void editActionFor(std::string_view, int) override { }
};

// The application, the English texts and a directory of 100 000 callers with names of mixed
// letters, made once for every benchmark.
struct World {
    World()
    {
        if (!std::getenv("DISPLAY"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        application = std::make_unique<QApplication>(argc, argv);
        library = reslib::ResourceLibrary::load(reslib::Language::English, TARVOLIN_BIN_DIR).library;
        if (!library)
            std::abort();
        platform::services().strings = library.get();
        settings = std::make_unique<callerdata::Settings>(dir.path(), screen);
        for (int i = 0; i < Callers; ++i) {
            callerdata::CallerEntry e {};
            base::setFixedText(e.Number, "0" + std::to_string(2000000 + i * 7));
            std::string letters;
            for (int n = i * 7919 % Callers; letters.size() < 4; n /= 26)
                letters += static_cast<char>('A' + n % 26);
            base::setFixedText(e.Name, letters + " Caller");
            base::setFixedText(e.Notes, "a note of the caller\r\nsecond line");
            settings->directory().Append(e);
        }
        settings->directory().SortByNumber();
    }

    int argc = 1;
    char name[8] = "bench";
    char* argv[2] = { name, nullptr };
    std::unique_ptr<QApplication> application;
    std::unique_ptr<reslib::ResourceLibrary> library;
    testsupport::TempDir dir;
    platform::FixedScreen screen { 1280, 1024 };
    std::unique_ptr<callerdata::Settings> settings;
    Host host;
};

World& world()
{
    static World instance;
    return instance;
}

struct OpenWindow {
    explicit OpenWindow(World& w)
        : procedure(*w.settings, callerdata::AreaLookup::BuiltIn(), w.host, { { true, true, true }, {} })
        , host(*w.library->dialog(dialogs::CallerDirectoryWindow::WideTemplateId), procedure, nullptr)
    {
        host.initialise();
        host.show();
        host.repaint();
        QApplication::processEvents();
    }
    dialogs::CallerDirectoryWindow procedure;
    ui::QtDialogHost host;
};

void openWindow(benchmark::State& state)
{
    World& w = world();
    w.settings->DirectorySortByName = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        OpenWindow window(w);
        benchmark::DoNotOptimize(window.host.selectedItem(dialogs::CallerDirectoryWindow::List));
    }
}
BENCHMARK(openWindow)->ArgName("byName")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A key into the list, as the keyboard gives it, and the list painted again.
void press(QWidget& list, int key, const QString& text)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&list, &down);
    list.repaint();
    QApplication::processEvents();
}

// Typing a name into the list sorted by name, one that is not there: every character searches
// the whole list.
void typeCharacter(benchmark::State& state)
{
    World& w = world();
    w.settings->DirectorySortByName = 1;
    OpenWindow window(w);
    QWidget& list = *window.host.control(dialogs::CallerDirectoryWindow::List);
    const char* typed = "zzzz caller";
    for (auto _ : state) {
        for (const char* c = typed; *c; ++c)
            press(list, Qt::Key_A, QString(QLatin1Char(*c)));
        state.PauseTiming();
        for (const char* c = typed; *c; ++c)
            press(list, Qt::Key_Backspace, QString());
        state.ResumeTiming();
    }
    state.counters["perCharacter"]
        = benchmark::Counter(static_cast<double>(std::char_traits<char>::length(typed)),
            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(typeCharacter)->Unit(benchmark::kMillisecond);

// A number typed into the list sorted by name: the list goes over to the number order.
void typeNumberSwitchingOrder(benchmark::State& state)
{
    World& w = world();
    for (auto _ : state) {
        state.PauseTiming();
        w.settings->DirectorySortByName = 1;
        auto window = std::make_unique<OpenWindow>(w);
        QWidget& list = *window->host.control(dialogs::CallerDirectoryWindow::List);
        state.ResumeTiming();
        press(list, Qt::Key_0, QStringLiteral("0"));
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(typeNumberSwitchingOrder)->Unit(benchmark::kMillisecond);

} // namespace
