// Start-up to the mapped main window: the program, on its own new database and settings, against a
// bare Qt Widgets window with a table, alternated in one run on a display of their own (Xvfb). The
// time runs from the start of the process to the X server's map of its first top-level window, as
// watched from here; the process is ended then. Prints both medians and their ratio.
#include "SideBySide.h"

#include "upkeep/DatabaseBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <set>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

constexpr int Rounds = 15;

// An X server of the benchmark's own, and a connection to it that sees every top-level map.
class Display
{
public:
    Display()
    {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0)
            throw std::runtime_error("no pipe for Xvfb");
        m_xvfb.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_xvfb.setChildProcessModifier([fd = pipeFds[1]] { ::fcntl(fd, F_SETFD, 0); });
        m_xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QString::number(pipeFds[1]),
                                              QStringLiteral("-screen"), QStringLiteral("0"),
                                              QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                              QStringLiteral("tcp"), QStringLiteral("-noreset")});
        ::close(pipeFds[1]);
        std::string number;
        char c = 0;
        pollfd wait{pipeFds[0], POLLIN, 0};
        while (::poll(&wait, 1, 10000) > 0 && ::read(pipeFds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(pipeFds[0]);
        if (number.empty())
            throw std::runtime_error("Xvfb did not start");
        m_name = ":" + number;
        m_connection = xcb_connect(m_name.c_str(), nullptr);
        if (xcb_connection_has_error(m_connection))
            throw std::runtime_error("no connection to Xvfb");
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, screen->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }
    ~Display()
    {
        xcb_disconnect(m_connection);
        m_xvfb.terminate();
        m_xvfb.waitForFinished();
    }

    QString name() const { return QString::fromStdString(m_name); }

    // Waits for the next map of a top-level window; returns its title.
    std::string waitForMap()
    {
        const int fd = xcb_get_file_descriptor(m_connection);
        QElapsedTimer limit;
        limit.start();
        while (limit.elapsed() < 30000) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY && !map->override_redirect;
                const xcb_window_t window = map->window;
                std::free(event);
                if (mapped)
                    return titleOf(window);
            }
            pollfd wait{fd, POLLIN, 0};
            ::poll(&wait, 1, 100);
        }
        throw std::runtime_error("no window was mapped within 30 s");
    }

private:
    std::string titleOf(xcb_window_t window)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
            nullptr);
        std::string title;
        if (reply) {
            title.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                         xcb_get_property_value_length(reply));
            std::free(reply);
        }
        return title;
    }

    QProcess m_xvfb;
    std::string m_name;
    xcb_connection_t* m_connection = nullptr;
};

// Starts the program and returns the milliseconds to its first mapped window; then ends it.
double startToMap(Display& display, const QString& program, const QString& folder)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("HOME"), folder);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("tr_TR.UTF-8"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    if (!process.waitForStarted())
        throw std::runtime_error("the program did not start: " + program.toStdString());
    const std::string title = display.waitForMap();
    const double milliseconds = timer.nsecsElapsed() / 1e6;
    static std::set<std::string> seen; // each side's window named once, to show it was the one
    if (seen.insert(title).second)
        std::printf("first window mapped: \"%s\"\n", title.c_str());
    // The lock on the database is the kernel's; it goes with the process.
    process.kill();
    process.waitForFinished();
    return milliseconds;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int status = 0;
    try {
        Display display;
        // The program from a folder of its own, so its settings file is written beside it there.
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("Korvelant"));
        if (!QFile::copy(QStringLiteral(KORVELANT_PROGRAM), program))
            throw std::runtime_error("the program could not be copied");
        DatabaseBuilder::create(dir.filePath(QStringLiteral("Korvelant.mdb")));
        const QString bare = QStringLiteral(KORVELANT_BARE_WINDOW);
        const SideBySideResult result =
            sideBySide(Rounds, [&] { return startToMap(display, program, dir.path()); },
                       [&] { return startToMap(display, bare, dir.path()); });
        printRatio("start-up to the mapped main window", "program", "bare Qt Widgets window with a table",
                   result, "<= 1.40x");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        status = 1;
    }
    return status;
}
