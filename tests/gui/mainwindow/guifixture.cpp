/*
 * Sets up the GUI tests' shared world and per-test main window, and starts programs for them.
 * GuiEnvironment runs once per process: it starts Xvfb, writes the CAPI configuration for a chosen
 * loopback port into a temporary home, creates the QApplication, loads the English resources and
 * starts an isdnsim exchange, which must happen in that order. Child forks and execs a program
 * with a merged environment and its output in a file. runTool and exchangeCommand run short
 * programs through Child while runUntil keeps Qt's events flowing. MainWindowGui swaps the
 * platform services for each test and puts them back afterwards.
 */
#include "gui/mainwindow/guifixture.h"

#include "platform/desktopproperties.h"
#include "reslib/resourcetypes.h"
#include "support/capi20config.h"
#include "support/listeningmonitor.h"

#include <QCoreApplication>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The process's own environment, copied into every Child before the additions are applied.
extern char** environ;

namespace guitest {

namespace {

// These live in static storage because QApplication keeps references to argc and argv for its
// whole life.
int applicationArgc = 1;
char applicationName[] = "test_mainwindow_gui";
char* applicationArgv[] = { applicationName, nullptr };

// A port on the loopback that nobody uses now, kept for the exchange of this process.
uint16_t freePort()
{
    // The address is zeroed, so sin_port is 0 and bind lets the kernel pick a port; getsockname
    // reads that choice back.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// Registered during static initialisation, so gtest calls SetUp once before the first test and
// TearDown after the last.
const auto* const registered = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

} // namespace

void GuiEnvironment::SetUp()
{
    // The X server must exist before QApplication is created on the xcb platform.
    xvfb = std::make_unique<testsupport::XvfbServer>();
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    home = std::make_unique<testsupport::TempDir>();
    port = freePort();
    // The port is written into the configuration under the temporary home before anything loads
    // libcapi20.
    testsupport::configureCapi20(home->path(), port);
    setenv("XDG_RUNTIME_DIR", home->path().c_str(), 1);
    application = std::make_unique<QApplication>(applicationArgc, applicationArgv);
    // Closing a test's windows must not end the application that later tests still use.
    QApplication::setQuitOnLastWindowClosed(false);
    english = reslib::ResourceLibrary::load(reslib::Language::English, TARVOLIN_BIN_DIR).library;
    // On failure the ASSERT returns from SetUp, so the exchange is never started.
    ASSERT_NE(english, nullptr);
    startExchange();
}

void GuiEnvironment::TearDown()
{
    // Torn down in roughly the reverse order of SetUp.
    stopExchange();
    english.reset();
    application.reset();
    home.reset();
    // The desktop services keep their X connection for the life of the process, and Xlib ends a
    // process whose server goes away under it: the server ends with the process instead (it is
    // started to follow its parent).
    [[maybe_unused]] auto* server = xvfb.release();
}

void GuiEnvironment::stopExchange()
{
    if (exchange) {
        exchange->terminate();
        // If the exchange ignores SIGTERM for 10s, the reset below runs Child's destructor, which
        // sends SIGKILL and reaps it.
        exchange->wait(10s);
    }
    exchange.reset();
}

bool GuiEnvironment::exchangeRuns()
{
    return exchange && exchange->running();
}

void GuiEnvironment::startExchange()
{
    const std::filesystem::path control = home->path() / "isdnsim.sock";
    exchange = std::make_unique<Child>(std::vector<std::string> { ISDNSIM_BINARY, "serve", "--port",
                                           std::to_string(port), "--control", control },
        std::vector<std::string> {}, home->path() / "isdnsim.out");
    // The exchange counts as ready once a status command through its control socket succeeds.
    ASSERT_TRUE(runUntil([] { return exchangeCommand({ "status" }).has_value(); }, 10s))
        << "isdnsim did not start";
}

std::optional<std::string> exchangeCommand(const std::vector<std::string>& verb)
{
    // With no exchange, nothing is spawned and the result is empty.
    if (!GuiEnvironment::exchangeRuns())
        return std::nullopt;
    std::vector<std::string> arguments { ISDNSIM_BINARY };
    arguments.insert(arguments.end(), verb.begin(), verb.end());
    arguments.push_back("--control");
    arguments.push_back(GuiEnvironment::home->path() / "isdnsim.sock");
    std::string output;
    // A non-zero exit, or -1 after a timeout or a signal, gives an empty result.
    if (runTool(arguments, &output) != 0)
        return std::nullopt;
    return output;
}

bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // done is checked before the deadline, so a condition that already holds returns true even
    // with a zero timeout.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // Events are handled for at most 20ms per turn, then a 5ms sleep keeps the poll from
        // spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void runFor(std::chrono::milliseconds time)
{
    runUntil([] { return false; }, time);
}

size_t inExchangeStatus(const std::string& text)
{
    const std::string status = exchangeCommand({ "status" }).value_or("");
    size_t count = 0;
    // The search resumes one past each match, so overlapping matches count: "aa" in "aaa" gives 2.
    for (size_t at = status.find(text); at != std::string::npos; at = status.find(text, at + 1))
        ++count;
    return count;
}

size_t applications()
{
    // Every application in the status has exactly one of these.
    return inExchangeStatus("\"maxLogicalConnections\"");
}

bool listening()
{
    // Only a non-empty listens array counts as listening.
    return exchangeCommand({ "status" }).value_or("").find("\"listens\":[{") != std::string::npos;
}

Child::Child(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
    const std::filesystem::path& output)
{
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable)
        variables.emplace_back(*variable);
    for (const std::string& added : environment) {
        // The name keeps its '=', so "TARVOLIN_DIR=/x" removes an existing TARVOLIN_DIR entry but
        // not TARVOLIN_DIRS.
        const std::string name = added.substr(0, added.find('=') + 1);
        std::erase_if(variables, [&](const std::string& v) { return v.rfind(name, 0) == 0; });
        variables.push_back(added);
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& variable : variables)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);

    // Everything the child needs is prepared here: between fork and exec only plain system
    // calls are safe. The child ends with the test process, even when that one is killed.
    const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    // Appending keeps the output of an exchange that is restarted several times in the same file.
    const int log = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const pid_t parent = getpid();
    // If fork fails, m_pid is -1 and running() reports false from then on.
    m_pid = fork();
    if (m_pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no death signal would ever arrive, so the
        // child quits at once.
        if (getppid() != parent)
            _exit(127);
        dup2(input, STDIN_FILENO);
        dup2(log, STDOUT_FILENO);
        // The descriptors made by dup2 lack O_CLOEXEC, so standard I/O survives the exec while the
        // originals close.
        dup2(log, STDERR_FILENO);
        execvpe(argv[0], argv.data(), envp.data());
        // Only reached when exec fails; 127 is then the exit code that wait reports.
        _exit(127);
    }
    // The parent's copies are closed; only the child still holds the log.
    close(input);
    close(log);
}

Child::~Child()
{
    if (running()) {
        kill(m_pid, SIGKILL);
        // The blocking waitpid reaps the killed child so no zombie is left.
        waitpid(m_pid, nullptr, 0);
    }
}

bool Child::running()
{
    // Once the status is recorded, the child is never polled again.
    if (m_pid <= 0 || m_status)
        return false;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        // A child ended by a signal, such as SIGTERM from terminate, is recorded as -1.
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return false;
    }
    return true;
}

std::optional<int> Child::wait(std::chrono::milliseconds timeout)
{
    // If the timeout passes while the child still runs, m_status stays empty.
    runUntil([this] { return !running(); }, timeout);
    return m_status;
}

void Child::terminate()
{
    if (running())
        kill(m_pid, SIGTERM);
}

int runTool(const std::vector<std::string>& arguments, std::string* output)
{
    testsupport::TempDir scratch;
    Child child(arguments, {}, scratch / "output");
    const auto status = child.wait(10s);
    if (output) {
        // The output is read before scratch goes out of scope.
        std::ifstream in(scratch / "output");
        *output = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return status.value_or(-1);
}

unsigned long windowTitled(const std::string& title)
{
    std::string output;
    // The anchors make the title match whole; strtoul takes the first id that xdotool prints, or 0
    // if there is no number.
    if (runTool({ "xdotool", "search", "--name", "^" + title + "$" }, &output) != 0)
        return 0;
    return std::strtoul(output.c_str(), nullptr, 10);
}

// --- the window of the test process ----------------------------------------------------------

std::filesystem::path MainWindowGui::binDirectory()
{
    return TARVOLIN_BIN_DIR;
}

std::vector<std::string> MainWindowGui::programEnvironment(const std::filesystem::path& dataDirectory) const
{
    // Leak detection is turned off for the started program.
    return { "TARVOLIN_DIR=" + dataDirectory.string(), "ASAN_OPTIONS=detect_leaks=0" };
}

void MainWindowGui::SetUp()
{
    // An earlier test in this process may have stopped the exchange; reset clears what previous
    // tests left there.
    if (!GuiEnvironment::exchangeRuns())
        GuiEnvironment::startExchange();
    exchangeCommand({ "reset" });
    // Saved here and restored in TearDown, so each test's message box and strings do not leak into
    // the next.
    m_savedServices = platform::services();
    platform::services().messageBox = &messageBox;
    platform::services().strings = GuiEnvironment::english.get();

    settings = std::make_unique<callerdata::Settings>(dir.path(), screen);
    settings->Language = reslib::kLanguageEnglish;
    settings->NoteTarget[1] = '\0';
    view = std::make_unique<ui::QtMainWindow>();
    view->setResources(GuiEnvironment::english.get());
    hotKey = std::make_unique<platform::X11GlobalHotKey>(platform::X11Connection::open());
    options.programDirectory = dir.path();
    options.menu = GuiEnvironment::english->menu(reslib::kMainMenuId);
    options.setKeyboardHook = GuiEnvironment::english->keyboardHookSetter();
    // The process id makes the shared memory name unique among test processes running in parallel.
    options.sharedMemoryName = "/TarvolinGuiTest-" + std::to_string(getpid());
}

void MainWindowGui::create()
{
    platform::DesktopServices& desktop = platform::desktopServices();
    // Must run after SetUp, which builds settings, view, hotKey and options.
    window = std::make_unique<mainwindow::MainWindow>(*view, loop, *settings,
        mainwindow::MainWindow::Desktop { *desktop.properties, *desktop.activation, *desktop.keys,
            *desktop.led, hotKey.get(), &connection },
        options, testsupport::ListeningMonitor::factory());
    view->attach(window.get());
    window->create();
}

void MainWindowGui::TearDown()
{
    if (window) {
        // The window is destroyed while the view is still attached, and only then detached and
        // freed.
        window->destroy();
        view->attach(nullptr);
        window.reset();
    }
    view.reset();
    hotKey.reset();
    settings.reset();
    platform::services() = m_savedServices;
}

// --- tarvol32 as a program -------------------------------------------------------------------

std::filesystem::path ProgramGui::dataDirectory(const std::string& name, int language)
{
    const auto data = dir / name;
    std::filesystem::create_directories(data);
    // The settings file is written in binary mode so the CRLF line ends stay as written.
    std::ofstream(data / "Tarvolin.dat", std::ios::binary) << "$N " << language << "\r\n$W \r\n";
    return data;
}

std::unique_ptr<Child> ProgramGui::start(const std::vector<std::string>& arguments, const std::filesystem::path& data)
{
    std::vector<std::string> argv { (binDirectory() / "tarvol32").string() };
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // The program's output goes to output.txt inside its own data directory.
    return std::make_unique<Child>(argv, programEnvironment(data), data / "output.txt");
}

} // namespace guitest
