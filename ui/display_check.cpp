#include "ui/display_check.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

bool mentionsGnome(std::string desktop)
{
    std::transform(desktop.begin(), desktop.end(), desktop.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return desktop.find("gnome") != std::string::npos;
}

// In the order Qt 6.4 tries them: the list in QT_QPA_PLATFORM, or else
// Wayland in a Wayland session (but not on GNOME) and then X11, Debian's
// default. An entry may carry options after a colon.
std::vector<std::string> platformsQtTries()
{
    std::string list = environment("QT_QPA_PLATFORM");
    if (list.empty()) {
        const bool wayland = environment("XDG_SESSION_TYPE") == "wayland"
            && !mentionsGnome(environment("XDG_CURRENT_DESKTOP"))
            && !mentionsGnome(environment("XDG_SESSION_DESKTOP"));
        list = wayland ? "wayland;xcb" : "xcb";
    }
    std::vector<std::string> platforms;
    std::size_t begin = 0;
    while (begin <= list.size()) {
        const std::size_t end = std::min(list.find(';', begin), list.size());
        const std::string entry = list.substr(begin, end - begin);
        platforms.push_back(entry.substr(0, entry.find(':')));
        begin = end + 1;
    }
    return platforms;
}

// Asked through libxcb, loaded here rather than linked, so that the program
// gains no link to it; Qt's xcb plugin then finds the library already loaded.
// The connection is handed back with the function that closes it; null if
// none was made.
bool xServerReachable(void *&connection, void (*&disconnect)(void *))
{
    void *library = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!library)
        return true;
    using Connect = void *(*)(const char *, int *);
    using HasError = int (*)(void *);
    const auto connect = reinterpret_cast<Connect>(dlsym(library, "xcb_connect"));
    const auto hasError = reinterpret_cast<HasError>(dlsym(library, "xcb_connection_has_error"));
    disconnect = reinterpret_cast<void (*)(void *)>(dlsym(library, "xcb_disconnect"));
    if (!connect || !hasError || !disconnect)
        return true;
    connection = connect(nullptr, nullptr);
    return hasError(connection) == 0;
}

// A compositor listens on WAYLAND_DISPLAY (wayland-0 unless set), a socket
// in XDG_RUNTIME_DIR unless given as a path; WAYLAND_SOCKET hands over a
// connection already made.
bool compositorReachable()
{
    if (!environment("WAYLAND_SOCKET").empty())
        return true;
    std::string path = environment("WAYLAND_DISPLAY");
    if (path.empty())
        path = "wayland-0";
    if (path.front() != '/') {
        const std::string runtime = environment("XDG_RUNTIME_DIR");
        if (runtime.empty())
            return false;
        path = runtime + '/' + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return true;
    const bool reachable = ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(socket);
    return reachable;
}

} // namespace

DisplayCheck::DisplayCheck()
{
    for (const std::string &platform : platformsQtTries()) {
        if (platform == "xcb") {
            if (xServerReachable(connection_, disconnect_))
                return;
            release();
        } else if (!platform.starts_with("wayland") || compositorReachable()) {
            return;
        }
    }
    noneReachable_ = true;
}

DisplayCheck::~DisplayCheck()
{
    release();
}

void DisplayCheck::release()
{
    if (connection_)
        disconnect_(connection_);
    connection_ = nullptr;
}
